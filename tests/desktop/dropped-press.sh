#!/usr/bin/env bash
# A press while a function runs is dropped, not kept for later, and never
# without a word: the notification daemon shows which function was not run
# and why, and --run fails with the same words.
source "$(dirname "$0")/session.sh"

# The simulated scanner at about a real one's pace, so that a scan lasts.
own_scanner "pace 60"
settings <<'REG'
[HKEY_CURRENT_USER\Software\Q9X3\HotKey_Q9X3\File]
"Filetype"=dword:00000000
"Imagequality"=dword:00000000
REG
start_panel

press 1
waitfor 60 "the File scan" intrace "dispatch 1: CJFile"
status=0
"$HOTKEY_PROGRAM" --run copy 2>"$R/run.err" || status=$?
((status == 1)) || fail "--run copy during the scan ended with $status"
words="复印 没有运行：文件 仍在运行。"
grep -qF "HotKey_Q9X3: $words" "$R/run.err" || fail "said: $(cat "$R/run.err")"
waitfor 60 "the notification" grep -qF "复印 没有运行" "$R/bus.log"
grep -qF "文件 仍在运行。" "$R/bus.log" || fail "no reason in the notification: $(cat "$R/bus.log")"
waitfor 60 "the notification on screen" sh -c '[ "$(dunstctl count displayed)" -ge 1 ]'
shot dropped-press

waitfor 120 "the scan's file" compgen -G "$pelorix/File0001.Bmp"
waitfor 60 "the end of the scan" intrace "dispatch 1 ended"
intrace "CJCopy" && fail "Copy ran"
echo "PASSED"
