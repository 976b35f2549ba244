# Sourced by the *-check.sh scripts, which take BINARY_DIR WORK_DIR: a fresh
# work folder with a home of its own, fail() that counts, finish() that
# reports.
bin=$1
work=$2
rm -rf "$work"
mkdir -p "$work/home"
id=net.pelorix.HotKey_Q9X3
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() { # WHAT
  [[ $failures -eq 0 ]] || exit 1
  echo "$1: all checks passed"
}
