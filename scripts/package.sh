#!/usr/bin/env bash
# Builds the Debian package into build/package/ (hotkey-q9x3_VERSION_ARCH.deb):
# the programs and what they install, nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
options=()
[[ -f build/build.ninja ]] || options=(-DHOTKEY_BUILD_TESTS=OFF -DHOTKEY_BUILD_BENCH=OFF)
scripts/build.sh "${options[@]}" HotKey_Q9X3 hotkey-monitor manpages debian_changelog
cd build
cpack -G DEB
ls -1 "$PWD"/package/*.deb
