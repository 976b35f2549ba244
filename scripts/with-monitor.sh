#!/usr/bin/env bash
# Runs the panel with the session's button monitor beside it, so that a
# press on the scanner reaches the panel:
#
#   scripts/with-monitor.sh MONITOR PROGRAM [ARGUMENT...]
#
# MONITOR (hotkey-monitor) is started first; when the session has a monitor
# already it ends at once by itself (one runs per session). PROGRAM runs in
# the foreground; when it ends, the monitor started here is ended too, and a
# monitor that ran before is left alone. Exit status: PROGRAM's.
set -uo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 MONITOR PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
monitor=$1
shift

"$monitor" &
monitor_pid=$!
program_pid=

finish() {
  local status=$?
  # Still running: it is this session's monitor, and it was started here.
  if kill -0 "$monitor_pid" 2>/dev/null; then
    kill -TERM "$monitor_pid" 2>/dev/null
    # A monitor held up in a driver call is not waited for long.
    for _ in $(seq 50); do
      kill -0 "$monitor_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$monitor_pid" 2>/dev/null
    wait "$monitor_pid" 2>/dev/null
  fi
  exit "$status"
}
trap finish EXIT
# Ctrl-C and a termination end the panel the way it ends on them itself.
trap '[[ -n $program_pid ]] && kill -TERM "$program_pid" 2>/dev/null' INT TERM HUP

"$@" &
program_pid=$!
# wait returns early when a trapped signal arrives; the panel then ends soon.
while :; do
  wait "$program_pid"
  status=$?
  kill -0 "$program_pid" 2>/dev/null || break
done
exit "$status"
