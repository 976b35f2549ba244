#!/usr/bin/env bash
# Builds the Debian package into build/package/ (hotkey-q9x3_VERSION_ARCH.deb):
# the programs and what they install, nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The package holds the program as users get it, without the tests' trace hook.
options=(-DHOTKEY_TEST_HOOKS=OFF)
[[ -f build/build.ninja ]] || options+=(-DHOTKEY_BUILD_TESTS=OFF -DHOTKEY_BUILD_BENCH=OFF)
scripts/build.sh "${options[@]}" HotKey_Q9X3 hotkey-monitor manpages debian_changelog
cd build
cpack -G DEB
ls -1 "$PWD"/package/*.deb
