#!/usr/bin/env bash
# Gives the print tests a real CUPS server: starts cupsd and adds a PDF queue
# ("PDF", cups-pdf), made the default printer when the machine has none, and
# a PDF queue that refuses jobs ("PDF-refusing").
# Safe to run again. Without root it only reports and changes nothing.
set -uo pipefail

log() { echo "cups-test-setup: $*"; }

if [[ $(id -u) -ne 0 ]]; then
  log "not root, leaving CUPS as it is"
  exit 0
fi

ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
if ! command -v cupsd >/dev/null 2>&1 || [[ ! -f $ppd ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq --no-install-recommends cups printer-driver-cups-pdf >/dev/null ||
    { log "could not install cups"; exit 0; }
fi

scheduler_up() { lpstat -r 2>/dev/null | grep -q 'is running'; }

if ! scheduler_up; then
  # Containers have no init system; cupsd then runs as its own daemon.
  if ! service cups start >/dev/null 2>&1 || ! scheduler_up; then
    cupsd >/dev/null 2>&1 || true
  fi
  for _ in $(seq 1 50); do
    scheduler_up && break
    sleep 0.2
  done
fi
if ! scheduler_up; then
  log "cupsd did not start"
  exit 0
fi

if ! lpstat -p PDF >/dev/null 2>&1; then
  lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd ||
    { log "could not add the PDF queue"; exit 0; }
fi
# A queue left disabled or rejecting by an earlier run would fail every job.
cupsenable PDF >/dev/null 2>&1 || true
cupsaccept PDF >/dev/null 2>&1 || true

# A queue that refuses every job, for the failed-job test.
if ! lpstat -p PDF-refusing >/dev/null 2>&1; then
  lpadmin -p PDF-refusing -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null || true
fi
cupsreject PDF-refusing >/dev/null 2>&1 || true

# A queue marked as a fax (the PPD's cupsFax), for the fax sending tests;
# it prints to PDF like the others.
if ! lpstat -p FAX-test >/dev/null 2>&1; then
  fax_ppd=$(mktemp)
  sed '/^\*ModelName:/a *cupsFax: True' /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$fax_ppd"
  lpadmin -p FAX-test -E -v cups-pdf:/ -P "$fax_ppd" 2>/dev/null || log "could not add the FAX-test queue"
  rm -f "$fax_ppd"
fi
cupsenable FAX-test >/dev/null 2>&1 || true
cupsaccept FAX-test >/dev/null 2>&1 || true

if ! lpstat -d 2>/dev/null | grep -q 'system default destination:'; then
  lpadmin -d PDF
fi
log "$(lpstat -d 2>/dev/null)"
exit 0
