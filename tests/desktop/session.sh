# Sourced by the desktop tests: a private desktop session with real programs.
# The first run of a test re-executes it inside its own X server (xvfb-run -a),
# with its own session bus (dbus-run-session); then this file starts a window
# manager (openbox) and a notification daemon (dunst), gives the test a
# private HOME and the panel's trace file, and stops everything at the end.
#
#   test.sh BUILD_DIR          (screenshots go to $HOTKEY_SHOTS when set)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [[ -z "${HOTKEY_DESKTOP_SESSION:-}" ]]; then
  export HOTKEY_DESKTOP_SESSION=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash "$0" "$build"
fi

R=$(mktemp -d /tmp/hotkey-desktop.XXXXXX)
mkdir -p "$R/home/Documents" "$R/config" "$R/data/applications" "$R/runtime" "$R/shots" \
  "$R/etc-xdg"
chmod 700 "$R/runtime"
export HOME=$R/home XDG_CONFIG_HOME=$R/config XDG_DATA_HOME=$R/data XDG_RUNTIME_DIR=$R/runtime
export XDG_CONFIG_DIRS=$R/etc-xdg XDG_CACHE_HOME=$R/home/.cache
export SANE_CONFIG_DIR=$root/tests/fixtures/sane
export HOTKEY_TRACE_FILE=$R/trace.log HOTKEY_PROGRAM=$build/HotKey_Q9X3
# Recognition's OpenMP threads spin while they wait: one is faster on a busy machine.
export OMP_THREAD_LIMIT=1
# The program speaks the Chinese the scripts look for.
export LANGUAGE=zh_CN
unset QT_QPA_PLATFORM MAILER BROWSER SANE_DEFAULT_DEVICE HOTKEY_LAUNCH_DEVICE HOTKEY_LAUNCH_EVENT
# A plain desktop: xdg-utils take their generic paths, without probing the
# session for a desktop of their own at each call.
export XDG_CURRENT_DESKTOP=X-Generic
unset DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
pelorix=$HOME/Documents/Pelorix
echo "session folder: $R"

pids=()
finish() {
  local rc=$?
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if ((rc == 0)) && [[ -z "${HOTKEY_KEEP_SESSION:-}" ]]; then
    rm -rf "$R"
  else
    echo "--- trace"; cat "$R/trace.log" 2>/dev/null || true
  fi
}
trap finish EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }
# waitfor SECONDS DESCRIPTION COMMAND...: polls until COMMAND succeeds.
waitfor() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || fail "waited ${seconds}s for: $what"
    sleep 0.2
  done
}
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
haswindow() { [[ -n "$(window "$1")" ]]; }
intrace() { grep -qF -- "$1" "$R/trace.log"; }
# shot NAME [WINDOW]: a PNG of the screen or of one window.
shot() {
  local to=${HOTKEY_SHOTS:-$R/shots}
  mkdir -p "$to"
  import -window "${2:-root}" "$to/$1.png" 2>/dev/null || true
}

openbox --sm-disable >"$R/openbox.log" 2>&1 &
pids+=($!)
waitfor 60 "the window manager" xprop -root _NET_SUPPORTING_WM_CHECK

# Everything the notification service hears, and any file manager request.
dbus-monitor "interface='org.freedesktop.Notifications'" \
  "interface='org.freedesktop.FileManager1'" >"$R/bus.log" 2>&1 &
pids+=($!)

# Actions are chosen by a menu program; this one takes the line given in
# $R/pick (e.g. "Show in folder") and records what it was offered.
cat >"$R/pick.sh" <<PICK
#!/bin/sh
tee "$R/menu.txt" | grep -F -m1 "\$(cat "$R/pick")"
PICK
chmod +x "$R/pick.sh"
cat >"$R/dunstrc" <<DUNST
[global]
    dmenu = $R/pick.sh
    show_indicators = no
[urgency_normal]
    timeout = 0
DUNST
dunst -config "$R/dunstrc" >"$R/dunst.log" 2>&1 &
pids+=($!)
# Asked without activating anything: dunstctl would start a second daemon.
notifications_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications | grep -q true
}
waitfor 60 "the notification daemon" notifications_owned

# confine_path [COMMAND...]: from now on the panel (and all it starts) finds
# on PATH only the named commands, the desktop's xdg-utils and the shell
# tools they use, whatever else the machine has: xdg-open hands whatever it
# has no program for to any web browser it finds, mimeopen or run-mailcap.
confine_path() {
  local bin=$R/bin name path
  mkdir -p "$bin"
  for name in xdg-open xdg-mime xdg-email sh bash dash cat cut sed grep awk tr head tail \
    basename dirname readlink realpath mktemp rm mkdir ls env which uname id sort uniq wc egrep fgrep \
    expr sleep touch stat file xprop dbus-send "$@"; do
    path=$(type -P "$name") || continue
    ln -sf "$path" "$bin/$name"
  done
  panel_path=$bin
}

# start_panel: the program, started by hand, listening for presses.
start_panel() {
  PATH=${panel_path:-$PATH} "$HOTKEY_PROGRAM" >"$R/panel.out" 2>&1 &
  pids+=($!)
  waitfor 60 "the panel" intrace listening
}
# press N: a scanner button, as the button monitor sends it.
press() { "$root/tools/hotkey-press" "$1"; }

# own_scanner [LINE...]: the simulated scanner with a configuration of the
# test's own, each LINE (e.g. "pace 60") added to it.
own_scanner() {
  local line
  cp -r "$build/sane-backends/sane.d" "$R/sane"
  for line in "$@"; do echo "$line" >>"$R/sane/pelorix.conf"; done
  export SANE_CONFIG_DIR=$R/sane LD_LIBRARY_PATH=$build/sane-backends${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
}
# settings <REG: the panel's stored settings, the registry file's keys and
# values read from stdin.
settings() {
  mkdir -p "$XDG_CONFIG_HOME/Q9X3"
  { printf 'Windows Registry Editor Version 5.00\n\n'; cat; } >"$XDG_CONFIG_HOME/Q9X3/HotKey_Q9X3.reg"
}
# mail_client: claws-mail, with an account of its own, as the desktop's
# mailto handler.
mail_client() {
  mkdir -p "$HOME/.claws-mail" "$HOME"/Mail/{inbox,sent,queue,trash,draft}
  cp "$root"/tests/fixtures/claws-mail/* "$HOME/.claws-mail/"
  printf '[Default Applications]\nx-scheme-handler/mailto=claws-mail.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
}
# recording_handler MIME NAME LOG: the desktop's default program for MIME is
# a script that appends the path it is asked to open to LOG.
recording_handler() {
  cat >"$R/$2.sh" <<SH
#!/bin/sh
printf '%s\n' "\$1" >>"$3"
SH
  chmod +x "$R/$2.sh"
  cat >"$XDG_DATA_HOME/applications/$2.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=$2
Exec=$R/$2.sh %f
MimeType=$1;
DESKTOP
  printf '[Default Applications]\n%s=%s.desktop\n' "$1" "$2" >"$XDG_CONFIG_HOME/mimeapps.list"
}
# compose_window SHOT: once the mail client has told that a file came
# attached, its compose window ($compose) in front with its attachment list
# shown, and a screenshot of it.
compose_window() {
  waitfor 120 "the mail client's attachment notice" haswindow '^Notice$'
  xdotool windowactivate --sync "$(window '^Notice$')" key Return
  waitfor 60 "the compose window" haswindow 'Compose message$'
  compose=$(window 'Compose message$')
  xdotool windowactivate --sync "$compose" windowsize --sync "$compose" 760 520
  xdotool mousemove --window "$compose" 118 106 click 1
  sleep 1
  shot "$1"
}
