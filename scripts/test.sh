#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
scripts/build.sh
scripts/cups-test-setup.sh
cd build
ctest --output-on-failure --timeout 600 -j "$(nproc)"
