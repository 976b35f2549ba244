#!/usr/bin/env bash
# Builds a fuzzer (bmp by default, or the one named: <name>_fuzzer) with
# clang, replays every kept crasher, then fuzzes for the given number of
# seconds. Fails on any crash, leak or sanitizer report;
# a new crashing input is left in <work>/artifacts/ to be added to crashers/.
set -euo pipefail
source_dir=$1
work=$2
seconds=${3:-20}
name=${4:-bmp}
here=$source_dir/tests/fuzz

command -v clang++ >/dev/null || { echo "clang++ is missing (scripts/deps.sh --test)"; exit 1; }
mkdir -p "$work/build" "$work/corpus" "$work/artifacts"
cmake -S "$here/standalone" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHOTKEY_SOURCE_DIR="$source_dir" >/dev/null
cmake --build "$work/build" --target "${name}_fuzzer" >/dev/null

fuzzer=$work/build/${name}_fuzzer
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Regressions first: each kept crasher must now run clean.
shopt -s nullglob
crashers=("$here"/crashers/"$name"/*)
if ((${#crashers[@]})); then
  "$fuzzer" -runs=1 "${crashers[@]}"
fi

cp -n "$here"/corpus/"$name"/* "$work/corpus/" 2>/dev/null || true
start=$(date +%s)
log=$work/fuzz.log
if ! "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" >"$log" 2>&1; then
  grep -v '^#' "$log" | tail -n 80
  echo "The fuzzer found a problem; the input is in $work/artifacts/"
  exit 1
fi
tail -n 6 "$log"
echo "fuzzed clean for $(( $(date +%s) - start )) s"
