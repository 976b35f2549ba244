#!/usr/bin/env bash
# The readers of outside bytes under the address and undefined-behaviour
# sanitizers: builds their unit tests in build-sanitize/ (or
# $HOTKEY_SANITIZE_DIR) with -DHOTKEY_SANITIZE=ON, runs them and the replay of
# every kept fuzz input, then each fuzzer of tests/fuzz/ (<Name>Fuzzer.cpp)
# for a bounded time. Fails on the first failing test or fuzzer report.
#
#   scripts/sanitize.sh [SECONDS]     seconds of fuzzing each (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
seconds=${1:-60}
build=${HOTKEY_SANITIZE_DIR:-build-sanitize}

# The unit tests of the readers: the settings file, desktop entries, the
# bitmap files, the scan worker's messages; and the fuzz inputs' replays.
targets=(registry_tests desktop_entry_tests imaging_tests acquisition_tests
         settings_replay desktop_entry_replay bmp_replay scan_reports_replay)
tests='^(RegistryFormat|RegSettings|RegProcess|DesktopEntryParse|BmpReadTest|WorkerProtocol|ScanReports)\.'
tests+='|_replay$'

if [[ ! -f $build/build.ninja ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOTKEY_SANITIZE=ON \
    -DHOTKEY_BUILD_TESTS=ON -DHOTKEY_BUILD_BENCH=OFF -DHOTKEY_TEST_HOOKS=ON
fi
# Only the targets this tree has (a reader's tests may come later).
known=$(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_-]*\): phony$/\1/p')
wanted=()
for target in "${targets[@]}"; do
  grep -qx -- "$target" <<<"$known" && wanted+=("$target")
done
cmake --build "$build" --target "${wanted[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" -R "$tests" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-4}"

# Each fuzzer: BmpFuzzer.cpp is bmp_fuzzer, ScanReportsFuzzer.cpp scan_reports_fuzzer.
for source in tests/fuzz/*Fuzzer.cpp; do
  name=$(basename "$source" Fuzzer.cpp | sed -E 's/([a-z0-9])([A-Z])/\1_\2/g' | tr 'A-Z' 'a-z')
  echo "== $name: $seconds s"
  tests/fuzz/run_fuzz.sh "$source_dir" "$build/fuzz/$name" "$seconds" "$name"
done
echo "sanitize: clean"
