#!/usr/bin/env bash
# A document of many pages through its window, with a real mouse: a press of
# the scanner's button scans page 1 and opens the window; a scan cancelled
# from its progress window adds no page; Scan next page scans pages 2 and 3; page 2 is deleted, page 3 turned right and dragged to
# the front; Finish writes one PDF and closes the window. A second document's
# window closes when --discard ends it from the command line. The PDF's pages are
# checked by what the simulated scanner drew on each sheet (its number) and
# by their turn. The controls are found where a screen reader finds them.
source "$(dirname "$0")/session.sh"

# The simulated scanner numbers the sheets it serves.
own_scanner "counter $R/sheets"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
settings <<'REG'
[HKEY_CURRENT_USER\Software\Q9X3\HotKey_Q9X3\File]
"Filetype"=dword:00000009
"Scanmode"=dword:00000000
"Imagequality"=dword:00000000
"Document"=dword:00000001
REG
list=$pelorix/.hotkey-document-File/pages
title='^正在扫描的文档$'

# point NAME: the middle of the control a screen reader calls NAME, "X Y".
point() { /usr/bin/python3 "$(dirname "$0")/atspi-point.py" HotKey_Q9X3 60 "$1"; }
clickon() {
  local at
  at=$(point "$1") || fail "no control named $1"
  xdotool mousemove $at click 1
}
# The stage's page files in document order, and their turns.
files() { tail -n +2 "$list" | cut -d' ' -f1 | tr '\n' ' '; }
turns() { tail -n +2 "$list" | cut -d' ' -f7 | tr '\n' ' '; }
is() { [[ "$($1)" == "$2" ]]; }

start_panel
press 1
waitfor 120 "page 1" intrace "document File: page 1"
waitfor 60 "the document window" haswindow "$title"

# The device holds the next sheet at its gate until the scan is cancelled.
touch "$R/gate"
echo "gate $R/gate" >>"$R/sane/pelorix.conf"
clickon 扫描下一页
clickon 取消
sed -i '/^gate /d' "$R/sane/pelorix.conf"
rm -f "$R/gate"
# The window's buttons come back when the scan has ended.
clickon 扫描下一页
waitfor 120 "page 2" intrace "document File: page 2"
grep -qF "document File: page 3" "$R/trace.log" && fail "the cancelled scan added a page"
clickon 扫描下一页
waitfor 120 "page 3" intrace "document File: page 3"
point "第 3 页" >/dev/null || fail "the window shows no third page"
is files "p0001.jpg p0002.jpg p0003.jpg " || fail "staged: $(files)"

clickon "第 2 页"
clickon 删除页面
waitfor 30 "page 2 deleted" is files "p0001.jpg p0003.jpg "
clickon "第 2 页"
clickon 向右旋转
waitfor 30 "the last page turned" is turns "0 90 "

# Page 2 dragged onto the front edge of page 1, in small steps as a hand moves.
read -r FX FY <<<"$(point "第 2 页")"
read -r TX TY <<<"$(point "第 1 页")"
xdotool mousemove "$FX" "$FY" mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((FX + (TX - 60 - FX) * step / 10)) "$FY"
  sleep 0.05
done
xdotool mousemove $((TX - 60)) "$TY"
sleep 0.2
xdotool mouseup 1
waitfor 30 "the dragged order" is files "p0003.jpg p0001.jpg "
is turns "90 0 " || fail "turns after the drag: $(turns)"
shot document-window "$(window "$title")"

clickon 完成
waitfor 120 "the document written" intrace "document File: 2 pages in"
waitfor 60 "the window closed" bash -c "! xdotool search --onlyvisible --name '$title'"
[[ ! -e $pelorix/.hotkey-document-File ]] || fail "the stage is left"

pdf=$pelorix/File0001.Pdf
[[ -f $pdf ]] || fail "no PDF: $(ls -a "$pelorix")"
qpdf --check "$pdf" >/dev/null || fail "qpdf: $(qpdf --check "$pdf" 2>&1)"
info=$(pdfinfo -f 1 -l 9 "$pdf")
grep -q '^Pages: *2$' <<<"$info" || fail "pages: $info"
rot() { grep -E "^Page +$1 rot:" <<<"$info" | awk '{print $NF}'; }
[[ "$(rot 1)" == 90 && "$(rot 2)" == 0 ]] || fail "turns: $(rot 1), $(rot 2)"

# The sheet number the device drew in each page's image: eight squares along
# the top margin, 12 mm apart from 14 mm in, 8 mm down; a dark one is a 1.
sheet() {
  local image=$1 width perMm number=0 bit grey
  width=$(identify -format %w "$image")
  perMm=$(awk -v w="$width" 'BEGIN { print w / 210 }')
  for bit in 0 1 2 3 4 5 6 7; do
    grey=$(convert "$image" -crop "1x1+$(awk -v p="$perMm" -v b=$bit 'BEGIN { printf "%d", (14 + 12 * b) * p }')+$(awk -v p="$perMm" 'BEGIN { printf "%d", 8 * p }')" \
      -colorspace gray -format '%[fx:int(255*u)]' info:)
    ((grey < 128)) && number=$((number | 1 << bit))
  done
  echo $number
}
pdfimages -png "$pdf" "$R/image"
images=("$R"/image-*.png)
((${#images[@]} == 2)) || fail "images: ${images[*]}"
# Sheet 2 went to the cancelled scan.
[[ "$(sheet "${images[0]}") $(sheet "${images[1]}")" == "4 1" ]] ||
  fail "sheets: $(sheet "${images[0]}") $(sheet "${images[1]}")"

# A second document, ended from the command line: its window goes with it.
twice() { (($(grep -cF -- "$1" "$R/trace.log") >= 2)); }
press 1
waitfor 120 "the second document's page" twice "document File: page 1"
waitfor 60 "the second document's window" haswindow "$title"
"$HOTKEY_PROGRAM" --discard || fail "--discard failed"
waitfor 60 "the second window closed" bash -c "! xdotool search --onlyvisible --name '$title'"
waitfor 30 "the stage gone" test ! -e "$pelorix/.hotkey-document-File"
[[ ! -e $pelorix/File0002.Pdf ]] || fail "a discarded document was written"
echo "PASSED"
