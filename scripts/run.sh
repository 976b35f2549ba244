#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the program and starts its panel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh

# Without a real scanner, point SANE at its test device so that every
# function still scans something.
if [[ -z "${SANE_CONFIG_DIR:-}" ]] && ! scanimage -L 2>/dev/null | grep -q "^device "; then
  export SANE_CONFIG_DIR="$PWD/tests/fixtures/sane"
  echo "No scanner found: using the SANE test device."
fi
exec build/HotKey_Q9X3
