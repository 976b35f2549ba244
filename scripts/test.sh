#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
# build/ holds the tests, the benchmarks and the program with the trace hook
# the tests drive it through; scripts/run.sh and scripts/package.sh build the
# program as users get it in build-release/.
HOTKEY_BUILD_DIR=build scripts/build.sh \
  -DHOTKEY_TEST_HOOKS=ON -DHOTKEY_BUILD_TESTS=ON -DHOTKEY_BUILD_BENCH=ON
# The print tests start CUPS servers of their own (tests/support/private-cups.sh);
# the machine's printers are left alone.
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)"
