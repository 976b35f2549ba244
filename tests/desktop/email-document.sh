#!/usr/bin/env bash
# A document of three pages through a real mail client (claws-mail as the
# desktop's mailto handler): three presses of the E-mail button collect the
# pages, --finish hands the mail client ONE attachment, a PDF of the three
# pages in the order they were scanned.
source "$(dirname "$0")/session.sh"

mail_client

# The simulated scanner, numbering its sheets, so the pages differ.
own_scanner "counter $R/sheets"
settings <<'REG'
[HKEY_CURRENT_USER\Software\Q9X3\HotKey_Q9X3\Email]
"Filetype"=dword:00000009
"Scanmode"=dword:00000001
"Imagequality"=dword:00000000
"Document"=dword:00000001
REG

start_panel
for page in 1 2 3; do
  press 4
  waitfor 120 "page $page" intrace "document Email: page $page"
done
# Nothing goes to the mail client before the document is finished.
haswindow 'Compose message$' && fail "a compose window opened before Finish"
compgen -G "$pelorix/Email0001.*" >/dev/null && fail "a file was written before Finish"

"$HOTKEY_PROGRAM" --finish || fail "--finish failed"
waitfor 120 "the finished document" intrace "document Email: 3 pages in"
compose_window email-document-compose

# The message as the mail client holds it: one attachment, the document.
xdotool windowactivate --sync "$compose" key ctrl+s
waitfor 60 "the saved draft" test -s "$HOME/Mail/draft/1"
draft=$HOME/Mail/draft/1
(($(grep -c 'Content-Disposition: attachment' "$draft") == 1)) || fail "not exactly one attachment"
grep -q 'filename=Email0001.Pdf' "$draft" || fail "the attachment is not Email0001.Pdf: $(grep -i filename "$draft")"
awk '/filename=Email0001.Pdf/ {f=1; next} f && /^$/ {b=1; next} b && /^--/ {exit} b {print}' \
  "$draft" | base64 -d >"$R/attached.pdf"
cmp "$R/attached.pdf" "$pelorix/Email0001.Pdf" || fail "the attachment differs from the document"
pages=$(pdfinfo "$R/attached.pdf" | awk '/^Pages:/ {print $2}')
((pages == 3)) || fail "the attachment has $pages pages, not 3"
# Three different sheets, each page one image.
mkdir -p "$R/images"
pdfimages -all "$R/attached.pdf" "$R/images/p"
(($(ls "$R/images" | wc -l) == 3)) || fail "not one image a page: $(ls "$R/images")"
(($(md5sum "$R"/images/* | cut -d' ' -f1 | sort -u | wc -l) == 3)) || fail "pages repeat"
[[ ! -e "$pelorix/.hotkey-document-Email" ]] || fail "the stage stayed after Finish"
echo "PASSED"
