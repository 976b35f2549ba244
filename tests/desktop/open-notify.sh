#!/usr/bin/env bash
# The desktop's own programs after a File scan: xdg-open of the output folder
# with no program for folders (the failure message) and with one; the
# notification that names the file, its "Show in folder" action through the
# notification daemon, and the setting that turns notifications off.
source "$(dirname "$0")/session.sh"

# No program for folders on this desktop, whatever the machine has: no
# installed applications, no web browser or other opener on the panel's PATH
# (session.sh gives no BROWSER, a private mimeapps.list and XDG folders).
export XDG_DATA_DIRS=$R/no-applications
mkdir -p "$XDG_DATA_DIRS" "$XDG_CONFIG_HOME/Q9X3"
confine_path
settings=$XDG_CONFIG_HOME/Q9X3/HotKey_Q9X3.reg
cat >"$settings" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Q9X3\HotKey_Q9X3\File]
"OpenFolder"=dword:00000001
"Imagequality"=dword:00000000

[HKEY_CURRENT_USER\Software\Q9X3\HotKey_Q9X3\Setting]
"Notifications"=dword:00000001
REG
start_panel

# 1. No program opens folders: xdg-open fails, and the panel says so.
press 1
waitfor 120 "the first scan" compgen -G "$pelorix/File0001.*"
waitfor 60 "the open failure message" intrace "对不起，打开文件错误!"

# 2. A folder program of the desktop's own: it gets the output folder.
recording_handler inode/directory test-files "$R/opened.txt"
press 1
waitfor 120 "the folder opened" test -s "$R/opened.txt"
[[ "$(cat "$R/opened.txt")" == "$pelorix" ]] || fail "opened: $(cat "$R/opened.txt")"
(($(grep -c "打开文件错误" "$R/trace.log") == 1)) || fail "a second failure message"

# 3. The notification of the second scan names its file; "Show in folder"
# reaches the file manager interface, and with no file manager on the bus
# the folder is opened instead.
file2=$(basename "$(compgen -G "$pelorix/File0002.*")")
waitfor 60 "the notification" grep -qF "$file2" "$R/bus.log"
waitfor 60 "the notification on screen" sh -c '[ "$(dunstctl count displayed)" -ge 1 ]'
shot notification
echo "在文件夹中显示" >"$R/pick"
dunstctl context
waitfor 60 "the file manager request" grep -q 'member=ShowItems' "$R/bus.log"
grep -A3 'member=ShowItems' "$R/bus.log" | grep -qF "file://$pelorix/$file2" ||
  fail "ShowItems without the file: $(grep -A3 'member=ShowItems' "$R/bus.log")"
waitfor 60 "the folder opened instead" sh -c "[ \$(wc -l <'$R/opened.txt') -ge 2 ]"
grep -qF "打开" "$R/menu.txt" || fail "no Open action offered: $(cat "$R/menu.txt")"

# 4. Notifications off: the third scan is not announced, the fourth (on
# again) is; the bus keeps their order.
sed -i 's/"Notifications"=dword:00000001/"Notifications"=dword:00000000/' "$settings"
press 1
waitfor 120 "the third scan" compgen -G "$pelorix/File0003.*"
waitfor 60 "the third scan's end" sh -c "[ \$(wc -l <'$R/opened.txt') -ge 3 ]"
sed -i 's/"Notifications"=dword:00000000/"Notifications"=dword:00000001/' "$settings"
press 1
waitfor 120 "the fourth notification" grep -q "File0004" "$R/bus.log"
# Its folder is opened after the notification: the session ends after that.
waitfor 60 "the fourth scan's end" sh -c "[ \$(wc -l <'$R/opened.txt') -ge 4 ]"
grep -q "File0003" "$R/bus.log" && fail "a notification while they were off"
echo "PASSED"
