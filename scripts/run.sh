#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the program and starts its panel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh

# Without a real scanner, scan from the simulated Pelorix Q9X3 and its
# realistic page (tools/sane-pelorix), at memory speed.
if [[ -z "${SANE_CONFIG_DIR:-}" ]] && ! scanimage -L 2>/dev/null | grep -q "^device "; then
  export SANE_CONFIG_DIR="$PWD/build/sane-backends/sane.d"
  export LD_LIBRARY_PATH="$PWD/build/sane-backends${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  echo "No scanner found: using the simulated Pelorix Q9X3."
fi
exec build/HotKey_Q9X3
