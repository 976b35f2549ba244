#!/usr/bin/env bash
# E-mail without a mail client on the desktop: the function says so before it
# scans, and nothing is saved.
source "$(dirname "$0")/session.sh"

# No installed program handles mailto: links, and no mail program is on the
# panel's PATH, whatever the machine has.
export XDG_DATA_DIRS=$R/no-applications
mkdir -p "$XDG_DATA_DIRS"
confine_path
start_panel
press 4
waitfor 120 "the E-mail function" intrace "dispatch 4: CJEmail"
waitfor 60 "the message" intrace "请安装邮件客户端软件"
# Nothing can be saved any more once the function has ended.
waitfor 60 "the E-mail function ended" intrace "dispatch 4 ended"
[[ -z "$(ls -A "$pelorix" 2>/dev/null)" ]] || fail "files were saved: $(ls "$pelorix")"
echo "PASSED"
