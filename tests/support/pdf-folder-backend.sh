#!/bin/sh
# A CUPS backend for the tests' private server: prints each job to a PDF file
# in the folder of its device URI, pdf-folder:/FOLDER, as
# "<title>-job_<id>.pdf", through Ghostscript as a PDF printer does.
#   pdf-folder JOB USER TITLE COPIES OPTIONS [FILE]
if [ $# -eq 0 ]; then
  echo 'file pdf-folder "Unknown" "PDF files in a folder (tests)"'
  exit 0
fi
if [ $# -lt 5 ]; then
  echo "ERROR: usage: pdf-folder job user title copies options [file]" >&2
  exit 1
fi
folder=${DEVICE_URI#pdf-folder:}
[ -d "$folder" ] || { echo "ERROR: no folder $folder" >&2; exit 1; }
title=$(printf '%s' "$3" | tr -c 'A-Za-z0-9._-' '_')
part=$folder/.job_$1.part
if [ $# -ge 6 ]; then input=$6; else input=$folder/.job_$1.in; cat >"$input"; fi
gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -sOutputFile="$part" "$input" >&2 ||
  { echo "ERROR: Ghostscript failed on job $1" >&2; exit 1; }
[ $# -ge 6 ] || rm -f "$input"
chmod 644 "$part"
# Whole or not at all: the tests read the file as soon as it appears.
mv "$part" "$folder/${title}-job_$1.pdf"
