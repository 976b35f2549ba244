#!/usr/bin/env bash
# Configures build/ (once, or again when CMake options are given) and builds
# it: everything, or only the targets named.
#
#   scripts/build.sh [-DOPTION=VALUE...] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${HOTKEY_BUILD_DIR:-build}
options=()
targets=()
for arg in "$@"; do
  case $arg in
    -D*) options+=("$arg") ;;
    *) targets+=(--target "$arg") ;;
  esac
done
if [[ ! -f "$build_dir/build.ninja" || ${#options[@]} -gt 0 ]]; then
  cmake -S . -B "$build_dir" -G Ninja "${options[@]}"
fi
cmake --build "$build_dir" "${targets[@]}"
