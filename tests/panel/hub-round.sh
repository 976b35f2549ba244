#!/usr/bin/env bash
# The settings round with a real mouse on a real X server (Xvfb when there is
# no display): open the settings window from the panel, give the Copy button
# Fax and the Scan button Copy on the 设置 page, Apply, Close, then press the
# Scan button with tools/hotkey-press 1 and see the running panel dispatch it.
#
#   tests/panel/hub-round.sh [BUILD_DIR]      (default: build)
#
# Runs in a private HOME and prints on a CUPS server of its own
# (tests/support/private-cups.sh); leaves its screenshots and trace in the
# folder it prints. Needs xdotool (scripts/deps.sh --test) and ImageMagick's
# import.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
# Copy prints on a CUPS server of the round's own, never the machine's.
if [[ -z "${HOTKEY_CUPS_OUT:-}" ]]; then
  exec "$root/tests/support/private-cups.sh" "$0" "$build"
fi
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi

R=$(mktemp -d /tmp/hub-round.XXXXXX)
mkdir -p "$R/home/Documents" "$R/config" "$R/data" "$R/runtime" "$R/shots"
chmod 700 "$R/runtime"
export HOME=$R/home XDG_CONFIG_HOME=$R/config XDG_DATA_HOME=$R/data XDG_RUNTIME_DIR=$R/runtime
export SANE_CONFIG_DIR=$root/tests/fixtures/sane
export HOTKEY_TRACE_FILE=$R/trace.log HOTKEY_PROGRAM=$build/HotKey_Q9X3
unset QT_QPA_PLATFORM
echo "round folder: $R"

fail() { echo "FAILED: $*" >&2; exit 1; }
# Waits up to 10 s for a shown window with exactly this title; prints its id.
waitwin() {
  for _ in $(seq 100); do
    local w
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [[ -n "$w" ]] && { echo "$w"; return; }
    sleep 0.1
  done
  fail "no window $1"
}
gonewin() {
  for _ in $(seq 100); do
    [[ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)" ]] && return
    sleep 0.1
  done
  fail "window $1 still open"
}
waittrace() {
  for _ in $(seq 600); do
    grep -q "$1" "$R/trace.log" 2>/dev/null && return
    sleep 0.1
  done
  fail "no '$1' in the trace"
}
# The program's windows on the screen: the panel, the settings window and an
# open list (a window of its own).
windows() { { xdotool search --onlyvisible --pid "$panel_pid" 2>/dev/null || true; } | wc -l; }
# Waits up to 10 s for a command to succeed.
waitfor() {
  local what=$1
  shift
  for _ in $(seq 100); do
    "$@" && return
    sleep 0.1
  done
  fail "$what"
}
# A mouse click. The program takes clicks in order, so a click that changes
# only the inside of a window needs no wait; one that opens or closes a list
# waits until the list's window is on the screen or gone, so that the next
# click reaches what is then under the pointer.
click() { xdotool mousemove "$1" "$2" click 1; }
openlist() {
  local before
  before=$(windows)
  click "$1" "$2"
  waitfor "no list opened at $1,$2" test "$(windows)" -gt "$before"
}
choose() {
  local before
  before=$(windows)
  click "$1" "$2"
  waitfor "the list stayed open after a click at $1,$2" test "$(windows)" -lt "$before"
}
shot() { import -window root "$R/shots/$1.png" 2>/dev/null || true; }

"$HOTKEY_PROGRAM" >"$R/panel.out" 2>&1 &
panel_pid=$!
trap 'kill $panel_pid 2>/dev/null || true' EXIT

eval "$(xdotool getwindowgeometry --shell "$(waitwin HotKey_Q9X3)")"
PX=$X PY=$Y
shot 0-panel
click $((PX + 560)) $((PY + 61)) # the panel's settings button
eval "$(xdotool getwindowgeometry --shell "$(waitwin "HotKey_Q9X3 (Settings|设置)")")"
HX=$X HY=$Y
shot 1-hub
click $((HX + 74)) $((HY + 366)) # side button 设置
shot 2-setting-page
# A list opens over itself, entries 22 pixels apart: the Copy list (350, 129)
# takes entry 3 "传真", then the Scan list (350, 268) entry 4 "复印".
PAGEX=$((HX + 144)) PAGEY=$((HY + 36))
openlist $((PAGEX + 423)) $((PAGEY + 137))
choose $((PAGEX + 390)) $((PAGEY + 129 + 12 + 22 * 3))
openlist $((PAGEX + 423)) $((PAGEY + 276))
choose $((PAGEX + 390)) $((PAGEY + 268 + 12 + 22 * 4))
shot 3-changed
click $((HX + 318)) $((HY + 431)) # Apply
click $((HX + 578)) $((HY + 431)) # Close
gonewin "HotKey_Q9X3 (Settings|设置)"

settings=$XDG_CONFIG_HOME/Q9X3/HotKey_Q9X3.reg
grep -q '"File"=dword:00000004' "$settings" || fail "Scan button not stored as Copy"
grep -q '"Copy"=dword:00000003' "$settings" || fail "Copy button not stored as Fax"

printed() { lpstat -W completed -o 2>/dev/null | wc -l; }
jobs_before=$(printed)
"$root/tools/hotkey-press" 1
waittrace "dispatch 1: CJCopy"
# Copy prints to the default printer: wait for its job to finish.
for _ in $(seq 600); do
  (($(printed) > jobs_before)) && break
  sleep 0.1
done
(($(printed) > jobs_before)) || echo "no finished print job seen (is a printer set up?)"
shot 4-after

echo "--- trace"
cat "$R/trace.log"
echo "--- print jobs finished during the round: $(($(printed) - jobs_before))"
echo "PASSED"
