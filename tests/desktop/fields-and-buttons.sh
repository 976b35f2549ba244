#!/usr/bin/env bash
# With a real mouse and keyboard: a panel button pressed and dragged just off
# its edge (still inside its 76 x 76 mask) shows its normal picture again and
# runs nothing when released there; in the settings window, typing at the end
# of a folder that has dots keeps every dot, and Apply stores and makes
# exactly that folder.
source "$(dirname "$0")/session.sh"

folder=$HOME/john.doe/Pelorix/
mkdir -p "$XDG_CONFIG_HOME/Q9X3" "$folder"
cat >"$XDG_CONFIG_HOME/Q9X3/HotKey_Q9X3.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\File]
"Filepath"="$folder"
"Imagequality"=dword:00000000
REG
start_panel
waitfor 60 "the panel window" haswindow '^HotKey_Q9X3$'
eval "$(xdotool getwindowgeometry --shell "$(window '^HotKey_Q9X3$')")"
PX=$X PY=$Y

# shows X Y BITMAP: the 64 x 64 screen square at X, Y is that skin picture
# (above the name, which the panel writes under the glyph).
shows() {
  import -window root -crop "64x39+$1+$2" +repage "$R/seen.png" 2>/dev/null || return 1
  convert "$root/resources/bitmaps/$3.png" -crop 64x39+0+0 +repage "$R/picture.png" || return 1
  local differing
  differing=$(compare -metric AE -fuzz 3% "$R/seen.png" "$R/picture.png" null: 2>&1) || true
  [[ "$differing" == 0 ]]
}
# The File button sits at (3, 27) on the panel: 177 normal, 176 pressed.
BX=$((PX + 3)) BY=$((PY + 27))
xdotool mousemove $((BX + 32)) $((BY + 32)) mousedown 1
waitfor 30 "the pressed picture" shows $BX $BY 176
xdotool mousemove $((BX + 64 + 6)) $((BY + 32))
waitfor 30 "the normal picture 6 px off the button" shows $BX $BY 177
shot dragged-off
xdotool mouseup 1

# The settings window: its title is readable; the File page is shown first.
xdotool mousemove $((PX + 560)) $((PY + 61)) click 1
waitfor 60 "the settings window" haswindow '^HotKey_Q9X3 (Settings|设置)$'
# The panel's buttons answer only while no function runs: with the settings
# window open, a scan that the release beside the button started has ended.
[[ -z "$(find "$HOME" -name 'File0*' -print -quit)" ]] || fail "a scan ran: $(find "$HOME" -name 'File0*')"
eval "$(xdotool getwindowgeometry --shell "$(window '^HotKey_Q9X3 (Settings|设置)$')")"
HX=$X HY=$Y
# The folder field is at (12, 221), 246 x 21, on the page at (144, 36).
xdotool mousemove $((HX + 144 + 130)) $((HY + 36 + 231)) click 1
xdotool key End
xdotool type --delay 50 "My.Scans"
shot typed
xdotool mousemove $((HX + 318)) $((HY + 431)) click 1 # Apply
waitfor 60 "the stored folder" grep -qF "\"Filepath\"=\"${folder}My.Scans\"" \
  "$XDG_CONFIG_HOME/Q9X3/HotKey_Q9X3.reg"
waitfor 60 "the folder made" test -d "${folder}My.Scans"
! intrace "路径名不能包括" || fail "a folder message: $(grep -F 路径名 "$R/trace.log")"
xdotool mousemove $((HX + 578)) $((HY + 431)) click 1 # Close
waitfor 60 "the settings window closed" bash -c "! xdotool search --onlyvisible --name '^HotKey_Q9X3 (Settings|设置)$'"

echo "PASSED"
