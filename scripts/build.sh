#!/usr/bin/env bash
# Configures build/ once (reused afterwards) and builds it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${HOTKEY_BUILD_DIR:-build}
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S . -B "$build_dir" -G Ninja "$@"
fi
cmake --build "$build_dir"
