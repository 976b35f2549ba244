#!/usr/bin/env bash
# E-mail through a real mail client (claws-mail as the desktop's mailto
# handler, not yet running): the compose window opens with the new file
# attached, and the panel takes the next press while it is open.
source "$(dirname "$0")/session.sh"

mail_client

start_panel
press 4
waitfor 120 "the E-mail function" intrace "dispatch 4: CJEmail"
# The mail client tells that a file came attached, then shows its compose window.
compose_window email-compose

# The panel is free while the mail client runs: the next press scans.
press 1
waitfor 120 "the File function" intrace "dispatch 1: CJFile"
waitfor 120 "the File scan" compgen -G "$pelorix/File0001.*"
intrace "dropped" && fail "a press was dropped while the mail client ran"
[[ -n "$(window 'Compose message$')" ]] || fail "the compose window closed"

# The message as the mail client holds it: save it as a draft and compare
# its attachment with the scan.
xdotool windowactivate --sync "$compose" key ctrl+s
waitfor 60 "the saved draft" test -s "$HOME/Mail/draft/1"
draft=$HOME/Mail/draft/1
grep -q 'filename=Email0001.Jpg' "$draft" || fail "the attachment is not Email0001.Jpg: $(grep -i filename "$draft")"
(($(grep -c 'Content-Disposition: attachment' "$draft") == 1)) || fail "not exactly one attachment"
awk '/filename=Email0001.Jpg/ {f=1; next} f && /^$/ {b=1; next} b && /^--/ {exit} b {print}' \
  "$draft" | base64 -d >"$R/attached.jpg"
cmp "$R/attached.jpg" "$pelorix/Email0001.Jpg" || fail "the attachment differs from the scan"

# The hand-off was accepted, which the desktop is told.
waitfor 60 "the notification" grep -q "Email0001.Jpg" "$R/bus.log"
echo "PASSED"
