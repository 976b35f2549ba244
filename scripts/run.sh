#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds what running needs (the program and the
# simulated scanner) and starts the panel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# A fresh build/ leaves out the tests and benchmarks (they need more packages);
# one that scripts/test.sh configured keeps them. The program is built as
# users get it, without the tests' trace hook.
options=(-DHOTKEY_TEST_HOOKS=OFF)
[[ -f build/build.ninja ]] || options+=(-DHOTKEY_BUILD_TESTS=OFF -DHOTKEY_BUILD_BENCH=OFF)
scripts/build.sh "${options[@]}" HotKey_Q9X3 sane-pelorix pelorix-page-300

# --- No scanner attached: the simulated Pelorix Q9X3 and its realistic page
# (tools/sane-pelorix), at memory speed. ---
if [[ -z "${SANE_CONFIG_DIR:-}" ]] && ! scanimage -L 2>/dev/null | grep -q "^device "; then
  export SANE_CONFIG_DIR="$PWD/build/sane-backends/sane.d"
  export LD_LIBRARY_PATH="$PWD/build/sane-backends${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  echo "No scanner found: using the simulated Pelorix Q9X3."
fi
# --- end of the no-scanner fallback ---

exec build/HotKey_Q9X3 "$@"
