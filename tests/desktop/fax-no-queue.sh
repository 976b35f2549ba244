#!/usr/bin/env bash
# Fax with no fax queue anywhere (no print service answers): the program's
# fax sender says how to set one up, and the Fax function reports the fax
# as not sent; the scan is kept.
source "$(dirname "$0")/session.sh"

export CUPS_SERVER=$R/no-cups.sock
mkdir -p "$XDG_CONFIG_HOME/Q9X3"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Q9X3\\HotKey_Q9X3\\Setting]\n"Copy"=dword:00000003\n' \
  >"$XDG_CONFIG_HOME/Q9X3/HotKey_Q9X3.reg"
start_panel
press 2
waitfor 120 "the Fax function" intrace "dispatch 2: CJFax"
waitfor 120 "the set-up message" haswindow '^没有传真队列$'
shot fax-no-queue "$(window '^没有传真队列$')"
xdotool windowactivate --sync "$(window '^没有传真队列$')" key Return
waitfor 60 "the fax reported as not sent" intrace "发送传真失败！"
[[ -f "$pelorix/Fax0001.Bmp" ]] || fail "the scan was not kept: $(ls "$pelorix")"
echo "PASSED"
