#!/usr/bin/env bash
# The OCR button with no recognition program installed but the program's
# own: the scan is recognised into a searchable PDF and a text file beside
# it, and the desktop's PDF viewer is asked to open the PDF.
source "$(dirname "$0")/session.sh"

# No recognition program on the panel's PATH, whatever the machine has, and
# the desktop's PDF viewer is this one: it records what it is asked to open.
export XDG_DATA_DIRS=$R/no-applications
mkdir -p "$XDG_DATA_DIRS"
confine_path
recording_handler application/pdf test-viewer "$R/viewed.txt"
settings <<'REG'
[HKEY_CURRENT_USER\Software\Q9X3\HotKey_Q9X3\Ocr]
"Imagequality"=dword:00000002
REG

start_panel
press 3
waitfor 120 "the OCR function" intrace "dispatch 3: CJOcr"
waitfor 300 "the PDF opened" test -s "$R/viewed.txt"
[[ "$(cat "$R/viewed.txt")" == "$pelorix/Ocr0001.pdf" ]] || fail "opened: $(cat "$R/viewed.txt")"
[[ -f "$pelorix/Ocr0001.Tif" && -f "$pelorix/Ocr0001.txt" ]] || fail "files: $(ls "$pelorix")"
pdftotext "$pelorix/Ocr0001.pdf" - >/dev/null || fail "not a readable PDF"
intrace "请安装Ocr软件" && fail "the install message was shown"
echo "PASSED"
