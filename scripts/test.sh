#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
scripts/build.sh
scripts/cups-test-setup.sh
cd build
# The SANE test device cancels its reader thread asynchronously; now and
# then that leaves a C library lock held and the test process hangs. Such a
# run is ended by the test's time limit and tried again.
ctest --output-on-failure --timeout 600 --repeat until-pass:3 -j "$(nproc)"
