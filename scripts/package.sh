#!/usr/bin/env bash
# Builds the Debian package into build-release/package/
# (hotkey-q9x3_VERSION_ARCH.deb): the programs and what they install, nothing
# else.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The package holds the program as users get it, without the tests' trace
# hook: the build of scripts/run.sh, all of it, so that every file the
# install takes is there.
build_dir=build-release
HOTKEY_BUILD_DIR=$build_dir scripts/build.sh \
  -DHOTKEY_TEST_HOOKS=OFF -DHOTKEY_BUILD_TESTS=OFF -DHOTKEY_BUILD_BENCH=OFF
cd "$build_dir"
cpack -G DEB
ls -1 "$PWD"/package/*.deb
