#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds what running needs (the program and the
# simulated scanner) and starts the panel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The program as users get it, without the tests' trace hook, in a folder of
# its own (build/ is the tests' build, scripts/test.sh); the tests and
# benchmarks are left out (they need more packages).
build_dir=build-release
HOTKEY_BUILD_DIR=$build_dir scripts/build.sh \
  -DHOTKEY_TEST_HOOKS=OFF -DHOTKEY_BUILD_TESTS=OFF -DHOTKEY_BUILD_BENCH=OFF \
  HotKey_Q9X3 hotkey-ocr hotkey-sendfax sane-pelorix pelorix-page-300

# --- No scanner attached: the simulated Pelorix Q9X3 and its realistic page
# (tools/sane-pelorix), at memory speed. ---
if [[ -z "${SANE_CONFIG_DIR:-}" ]] && ! scanimage -L 2>/dev/null | grep -q "^device "; then
  export SANE_CONFIG_DIR="$PWD/$build_dir/sane-backends/sane.d"
  export LD_LIBRARY_PATH="$PWD/$build_dir/sane-backends${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  echo "No scanner found: using the simulated Pelorix Q9X3."
fi
# --- end of the no-scanner fallback ---

exec "$build_dir/HotKey_Q9X3" "$@"
