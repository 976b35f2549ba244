#!/usr/bin/env bash
# Installs the build for three kinds of prefix and checks that every file is
# where the desktop, the manual and scanbd look for it, and that the files
# naming installed paths name the prefix used:
#   a system package (DESTDIR, prefix /usr), a prefix in the home folder,
#   and any other prefix.
#   layout-check.sh BINARY_DIR WORK_DIR
set -euo pipefail
source "$(dirname "$0")/check-common.sh"
src=$(cd "$(dirname "$0")/../.." && pwd)

install_to() { # PREFIX [DESTDIR]
  env -u XDG_CONFIG_HOME HOME="$work/home" DESTDIR="${2:-}" \
    cmake --install "$bin" --prefix "$1" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install --prefix $1"; }
}
expect_file() { [[ -f $1 ]] || fail "missing: $1"; }
expect_program() { [[ -f $1 && -x $1 ]] || fail "missing or not executable: $1"; }
expect_line() { # FILE REGEX
  grep -qE -- "$2" "$1" 2>/dev/null || fail "$1: no line matches $2"
}

check_tree() { # ROOT PREFIX AUTOSTART_DIR BUS_POLICY_DIR
  local root=$1 prefix=$2 autostart=$3 policy=$4
  local p=$root$prefix
  expect_program "$p/bin/HotKey_Q9X3"
  expect_program "$p/bin/hotkey-monitor"
  expect_program "$p/bin/hotkey-press"
  expect_program "$p/libexec/HotKey_Q9X3/HotKey_Q9X3"
  expect_program "$p/share/HotKey_Q9X3/scanbd/hotkey-q9x3-session.script"
  expect_file "$p/share/applications/$id.desktop"
  expect_file "$p/share/metainfo/$id.metainfo.xml"
  expect_file "$p/share/icons/hicolor/scalable/apps/$id.svg"
  for size in 16 22 24 32 48 64 128 256; do
    local png=$p/share/icons/hicolor/${size}x$size/apps/$id.png
    expect_file "$png"
    file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not $size x $size"
  done
  for page in HotKey_Q9X3 hotkey-monitor hotkey-press; do
    expect_file "$p/share/man/man1/$page.1.gz"
  done
  local examples=$p/share/doc/hotkey-q9x3/examples/scanbd
  for f in hotkey-q9x3-session.conf hotkey-q9x3-direct.conf hotkey-q9x3-direct.script; do
    expect_file "$examples/$f"
  done
  expect_file "$root$autostart/$id.Monitor.desktop"
  expect_file "$root$policy/$id.Monitor.conf"
  cmp -s "$root$policy/$id.Monitor.conf" "$src/contrib/dbus/$id.Monitor.conf" ||
    fail "$root$policy/$id.Monitor.conf is not the project's bus policy"

  # Installed paths, as the prefix names them.
  expect_line "$p/share/applications/$id.desktop" "^Exec=$prefix/bin/HotKey_Q9X3\$"
  expect_line "$p/share/applications/$id.desktop" "^Icon=$id\$"
  expect_line "$root$autostart/$id.Monitor.desktop" "^Exec=$prefix/bin/hotkey-monitor\$"
  expect_line "$examples/hotkey-q9x3-session.conf" \
    "script = \"$prefix/share/HotKey_Q9X3/scanbd/hotkey-q9x3-session.script\""
  expect_line "$p/share/HotKey_Q9X3/scanbd/hotkey-q9x3-session.script" \
    "\\{HOTKEY_MONITOR:-$prefix/bin/hotkey-monitor\\}"
  # Nothing names the build tree or another prefix.
  if grep -rlF -- "$bin" "$root" --exclude='*.png' --exclude='*.gz' \
    --exclude=HotKey_Q9X3 --exclude=hotkey-monitor >"$work/stray" 2>/dev/null; then
    fail "name the build folder: $(tr '\n' ' ' <"$work/stray")"
  fi

  "$p/bin/hotkey-monitor" --help >/dev/null || fail "the installed hotkey-monitor does not run"
}

# A system package: /etc for the autostart entry, nothing under /usr/etc.
root=$work/root
install_to /usr "$root"
check_tree "$root" /usr /etc/xdg/autostart /usr/share/dbus-1/system.d
[[ ! -e $root/usr/etc ]] || fail "installed into /usr/etc"
grep -qx "/etc/xdg/autostart/$id.Monitor.desktop" "$bin/install_manifest.txt" ||
  fail "the autostart entry is not in the install manifest"
# The bus policy as installed is one that dbus-daemon takes.
cat >"$work/bus.conf" <<END
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:tmpdir=$work</listen>
  <include>$root/usr/share/dbus-1/system.d/$id.Monitor.conf</include>
</busconfig>
END
if dbus-daemon --config-file="$work/bus.conf" --fork --nopidfile --print-pid=3 \
  3>"$work/bus.pid" >"$work/bus.log" 2>&1; then
  kill "$(cat "$work/bus.pid")"
else
  fail "dbus-daemon does not take the installed bus policy: $(cat "$work/bus.log")"
fi

# A prefix in the home folder: the user's own autostart folder.
install_to "$work/home/.local"
check_tree "" "$work/home/.local" "$work/home/.config/autostart" \
  "$work/home/.local/share/dbus-1/system.d"
grep -q "The system bus does not read $work/home/.local/share/dbus-1/system.d" "$work/install.log" ||
  fail "no word that the system bus does not read $work/home/.local/share/dbus-1/system.d"

# Any other prefix: its own sysconfdir, and the install says so.
install_to "$work/opt-like"
check_tree "" "$work/opt-like" "$work/opt-like/etc/xdg/autostart" \
  "$work/opt-like/share/dbus-1/system.d"
grep -q "Desktop sessions do not look in $work/opt-like/etc/xdg/autostart" "$work/install.log" ||
  fail "no word that sessions do not read $work/opt-like/etc/xdg/autostart"
grep -q "The system bus does not read $work/opt-like/share/dbus-1/system.d" "$work/install.log" ||
  fail "no word that the system bus does not read $work/opt-like/share/dbus-1/system.d"

finish "install layout"
