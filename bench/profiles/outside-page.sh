#!/bin/sh
# Makes a page the project did not draw, as a scanner would see it: the third
# page of the bash manual, typeset by groff as PostScript on A4 and rendered
# by ghostscript, with a photograph of mate-backgrounds laid over its lower
# half, softened by the optics, on tinted paper with sensor noise. Everything
# comes from Debian packages (bash, groff, ghostscript, graphicsmagick,
# mate-backgrounds).
#
#   outside-page.sh OUTPUT.ppm [DPI]      (DPI default 600)
set -eu
out=$1
dpi=${2:-600}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
zcat /usr/share/man/man1/bash.1.gz | groff -man -Tps -dpaper=a4 -P-pa4 >"$tmp/man.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r"$dpi" -dTextAlphaBits=4 \
  -dGraphicsAlphaBits=4 -sPAPERSIZE=a4 -dFixedMedia -dFirstPage=3 -dLastPage=3 \
  -o "$tmp/text.ppm" "$tmp/man.ps"
# The text block spans 1.0 to 7.27 inches of the page.
gm convert /usr/share/backgrounds/mate/nature/Garden.jpg -resize "$((dpi * 627 / 100))x" \
  "$tmp/photo.ppm"
gm composite -geometry "+$dpi+$((dpi * 65 / 10))" "$tmp/photo.ppm" "$tmp/text.ppm" "$tmp/page.ppm"
gm convert "$tmp/page.ppm" -blur 0x0.7 -operator Blue Multiply 0.93 \
  -operator Green Multiply 0.97 -operator All Noise-Gaussian 2% -depth 8 "$out"
