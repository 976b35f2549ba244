#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds what running needs (the program, the
# button monitor and the simulated scanner) and starts the panel, with the
# button monitor beside it when the session has none.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The program as users get it, without the tests' trace hook, in a folder of
# its own (build/ is the tests' build, scripts/test.sh); the tests and
# benchmarks are left out (they need more packages).
build_dir=build-release
HOTKEY_BUILD_DIR=$build_dir scripts/build.sh \
  -DHOTKEY_TEST_HOOKS=OFF -DHOTKEY_BUILD_TESTS=OFF -DHOTKEY_BUILD_BENCH=OFF \
  HotKey_Q9X3 hotkey-monitor hotkey-ocr hotkey-sendfax sane-pelorix pelorix-page-300

# --- No scanner attached: the simulated Pelorix Q9X3 and its realistic page
# (tools/sane-pelorix), at memory speed. ---
if [[ -z "${SANE_CONFIG_DIR:-}" ]] && ! scanimage -L 2>/dev/null | grep -q "^device "; then
  export SANE_CONFIG_DIR="$PWD/$build_dir/sane-backends/sane.d"
  export LD_LIBRARY_PATH="$PWD/$build_dir/sane-backends${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  # Its buttons: a line "scan press" (copy, ocr, email) added to this file is
  # one press.
  export PELORIX_BUTTONS="$PWD/$build_dir/sane-backends/buttons"
  touch "$PELORIX_BUTTONS"
  echo "No scanner found: using the simulated Pelorix Q9X3."
  echo "Press its Scan button: echo 'scan press' >> $PELORIX_BUTTONS"
fi
# --- end of the no-scanner fallback ---

# The monitor turns a press on the scanner into a start of the program.
exec scripts/with-monitor.sh "$build_dir/hotkey-monitor" "$build_dir/HotKey_Q9X3" "$@"
