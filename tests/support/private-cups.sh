#!/usr/bin/env bash
# Runs a command beside a CUPS server of its own, so that print tests never
# meet the machine's CUPS (its queues, its default printer, another server
# already listening) and never change it.
#
#   private-cups.sh COMMAND [ARGS...]
#
# The server's configuration, spool, cache, logs and state live in a new
# temporary folder; it listens only on the Unix socket in that folder, which
# COMMAND finds through CUPS_SERVER. Its queues print to PDF files:
#   PDF           the default printer
#   PDF-refusing  refuses every job
#   FAX-test      a printer of the fax kind (cupsFax)
# The printed PDF of job N is $HOTKEY_CUPS_OUT/<title>-job_N.pdf, the job's
# control file $HOTKEY_CUPS_SPOOL/cNNNNN. The server
# ends with COMMAND (or with this script, however it ends), and the folder
# goes with it unless HOTKEY_KEEP_CUPS is set. Exit status: COMMAND's.
set -euo pipefail

# Listing the tests of a test program needs no server.
for arg in "$@"; do
  [[ $arg == --gtest_list_tests ]] && exec "$@"
done

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
say() { echo "private-cups: $*" >&2; }
for program in cupsd lpadmin lpstat cupsreject gs setpriv; do
  command -v "$program" >/dev/null || PATH=$PATH:/usr/sbin:/sbin
  command -v "$program" >/dev/null ||
    { say "$program is missing (scripts/deps.sh --test installs it)"; exit 1; }
done
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[[ -f $ppd ]] || { say "$ppd is missing (package printer-driver-cups-pdf)"; exit 1; }
cupslib=/usr/lib/cups
[[ -x $cupslib/daemon/cups-exec ]] || { say "$cupslib/daemon/cups-exec is missing"; exit 1; }

# The server's helpers run as another user when it runs as root: they must
# reach the folder, never write it.
C=$(mktemp -d "${TMPDIR:-/tmp}/hotkey-cups.XXXXXX")
chmod 755 "$C"
mkdir -p "$C"/{etc/ppd,bin/backend,spool/tmp,cache,state,log,out}
server_pid=
finish() {
  local rc=$?
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if ((rc != 0)) || [[ -n ${HOTKEY_KEEP_CUPS:-} ]]; then
    say "kept $C (error log: $C/log/error_log)"
  else
    rm -rf "$C"
  fi
  exit "$rc"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

# Filters and the rest come from the machine; the backend is ours.
for d in daemon filter cgi-bin monitor notifier driver; do
  [[ -e $cupslib/$d ]] && ln -s "$cupslib/$d" "$C/bin/$d"
done
install -m 0700 "$here/pdf-folder-backend.sh" "$C/bin/backend/pdf-folder"

me=$(id -un)
group=$(id -gn)
if ((EUID == 0)); then
  user=lp
  group=lp
  system_group=root
else
  user=$me
  system_group=$group
fi
cat >"$C/etc/cups-files.conf" <<CONF
ServerRoot $C/etc
ServerBin $C/bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
RequestRoot $C/spool
TempDir $C/spool/tmp
CacheDir $C/cache
StateDir $C/state
AccessLog $C/log/access_log
ErrorLog $C/log/error_log
PageLog $C/log/page_log
Printcap $C/state/printcap
User $user
Group $group
SystemGroup $system_group
ConfigFilePerm 0644
LogFilePerm 0644
CONF
# Only the socket, no network, no sharing; anyone who can reach the socket
# (the folder of this test) may do anything.
cat >"$C/etc/cupsd.conf" <<CONF
Listen $C/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel info
PreserveJobHistory Yes
PreserveJobFiles Yes
MaxJobs 0
DefaultAuthType None
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF

export CUPS_SERVER=$C/cups.sock HOTKEY_CUPS_OUT=$C/out HOTKEY_CUPS_SPOOL=$C/spool
unset CUPS_USER IPP_PORT LPDEST PRINTER
# Ends with this script, however it ends.
setpriv --pdeathsig TERM cupsd -f -c "$C/etc/cupsd.conf" -s "$C/etc/cups-files.conf" \
  >"$C/log/cupsd.out" 2>&1 &
server_pid=$!
up() { lpstat -r 2>/dev/null | grep -q 'is running'; }
for _ in $(seq 600); do
  up && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
up || { say "cupsd did not start: $(cat "$C/log/cupsd.out" "$C/log/error_log" 2>/dev/null)"; exit 1; }
# Clients read client.conf and lpoptions (a default printer) from here, not
# from the machine's /etc/cups.
export CUPS_SERVERROOT=$C/etc

fax_ppd=$C/fax.ppd
sed '/^\*ModelName:/a *cupsFax: True' "$ppd" >"$fax_ppd"
# lpadmin warns that PPD files are deprecated; they still work.
add() { lpadmin "$@" 2> >(grep -v 'are deprecated' >&2); }
add -p PDF -E -v "pdf-folder:$C/out" -P "$ppd"
add -p PDF-refusing -E -v "pdf-folder:$C/out" -P "$ppd"
cupsreject PDF-refusing
add -p FAX-test -E -v "pdf-folder:$C/out" -P "$fax_ppd"
lpadmin -d PDF

status=0
"$@" || status=$?
exit "$status"
