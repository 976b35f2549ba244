#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
# A build/ that scripts/run.sh configured leaves the tests out; tests drive
# the real program through its trace hook.
options=(-DHOTKEY_TEST_HOOKS=ON)
if grep -qs '^HOTKEY_BUILD_TESTS:BOOL=OFF' build/CMakeCache.txt; then
  options+=(-DHOTKEY_BUILD_TESTS=ON -DHOTKEY_BUILD_BENCH=ON)
fi
scripts/build.sh "${options[@]}"
scripts/cups-test-setup.sh
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)"
