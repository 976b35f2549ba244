#!/usr/bin/env bash
# Configures the build folder (build/, or $HOTKEY_BUILD_DIR) when it is new or
# its cache differs from an option given, and builds it: everything, or only
# the targets named.
#
#   scripts/build.sh [-DOPTION=VALUE...] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${HOTKEY_BUILD_DIR:-build}
options=()
targets=()
for arg in "$@"; do
  case $arg in
    -D*) options+=("$arg") ;;
    *) targets+=(--target "$arg") ;;
  esac
done

# Whether the cache already holds every option as given (-DNAME=VALUE or
# -DNAME:TYPE=VALUE).
configured() {
  local cache=$build_dir/CMakeCache.txt option name value
  [[ -f "$build_dir/build.ninja" && -f "$cache" ]] || return 1
  for option in "${options[@]}"; do
    name=${option#-D}
    value=${name#*=}
    name=${name%%=*}
    name=${name%%:*}
    grep -qxF -- "$value" <(sed -n "s/^$name:[A-Z]*=//p" "$cache") || return 1
  done
}

if ! configured; then
  cmake -S . -B "$build_dir" -G Ninja "${options[@]}"
fi
cmake --build "$build_dir" "${targets[@]}"
