#!/usr/bin/env bash
# Fax with no SendFax of the user's own: the program's fax sender offers the
# CUPS fax queue, takes the number typed into it, and the job reaches the
# queue with the number as its phone option. Runs beside a CUPS server of its
# own with a fax queue, FAX-test (tests/support/private-cups.sh).
source "$(dirname "$0")/session.sh"

lpstat -p FAX-test >/dev/null 2>&1 ||
  fail "no FAX-test queue at ${CUPS_SERVER:-the default server} (run through tests/support/private-cups.sh)"
# The Copy button runs Fax.
mkdir -p "$XDG_CONFIG_HOME/Q9X3"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\Setting]\n"Copy"=dword:00000003\n' \
  >"$XDG_CONFIG_HOME/Q9X3/HotKey_Q9X3.reg"
jobs() { lpstat -W all -o FAX-test 2>/dev/null | awk '{print $1}' | sed 's/.*-//' | sort -n; }
before=$(jobs | tail -1)

start_panel
press 2
waitfor 120 "the Fax function" intrace "dispatch 2: CJFax"
waitfor 120 "the fax sender" haswindow '^发送传真$'
sender=$(window '^发送传真$')
shot fax-sender "$sender"
xdotool windowactivate --sync "$sender"
xdotool key --window "$sender" Tab
xdotool type --window "$sender" --delay 50 "5551234"
xdotool key --window "$sender" Return
newjob() { [[ "$(jobs | tail -1)" != "$before" && -n "$(jobs | tail -1)" ]]; }
waitfor 120 "the fax job" newjob
id=$(jobs | tail -1)
# The job's own attributes are kept in its control file in the server's
# spool; the server does not report an option it does not know.
control=$HOTKEY_CUPS_SPOOL/c$(printf '%05d' "$id")
waitfor 60 "the job's control file" test -s "$control"
grep -aq 'phone' "$control" && grep -aq '5551234' "$control" ||
  fail "job $id has no phone 5551234"
[[ -f "$XDG_DATA_HOME/HotKey_Q9X3/twain_32/Q9X3/fax/fax.bmp" ]] || fail "no fax picture"
# The function reports the sender's outcome before it ends.
waitfor 120 "the Fax function ended" intrace "dispatch 2 ended"
intrace "发送传真失败" && fail "the send failure message was shown"
echo "PASSED"
