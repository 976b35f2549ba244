#!/usr/bin/env bash
# Builds the Debian package from the build, unpacks it into a throw-away
# root and checks it: the layout, the dependencies, no maintainer scripts,
# that every program finds its libraries, that the unpacked program runs,
# and lintian.
#   deb-check.sh BINARY_DIR WORK_DIR
set -uo pipefail
source "$(dirname "$0")/check-common.sh"

HOME=$work/home cpack --config "$bin/CPackConfig.cmake" -G DEB -B "$work/package" \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/package/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: no single .deb"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# The control data.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm config; do
  [[ ! -e $work/control/$script ]] || fail "maintainer script $script"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for want in libqt6widgets6 libqt6network6 libsane1 libjpeg62-turbo libtiff6 libc6 \
  qt6-qpa-plugins xdg-utils; do
  grep -qE "(^|, )$want( |,|$)" <<<"$depends" || fail "Depends lacks $want"
done
[[ $(dpkg-deb -f "$deb" Package) == hotkey-q9x3 ]] || fail "package name"

# The files.
root=$work/root
dpkg -x "$deb" "$root"
for f in usr/bin/HotKey_Q9X3 usr/bin/hotkey-monitor usr/bin/hotkey-press \
  usr/libexec/HotKey_Q9X3/HotKey_Q9X3 \
  usr/share/HotKey_Q9X3/scanbd/hotkey-q9x3-session.script; do
  [[ -x $root/$f ]] || fail "missing or not executable: $f"
done
for f in "usr/share/applications/$id.desktop" "etc/xdg/autostart/$id.Monitor.desktop" \
  "usr/share/metainfo/$id.metainfo.xml" "usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "usr/share/icons/hicolor/48x48/apps/$id.png" usr/share/man/man1/HotKey_Q9X3.1.gz \
  usr/share/doc/hotkey-q9x3/copyright usr/share/doc/hotkey-q9x3/changelog.gz \
  usr/share/doc/hotkey-q9x3/examples/scanbd/hotkey-q9x3-session.conf \
  usr/share/doc/hotkey-q9x3/examples/scanbd/hotkey-q9x3-direct.conf \
  "usr/share/dbus-1/system.d/$id.Monitor.conf"; do
  [[ -f $root/$f ]] || fail "missing: $f"
done
grep -qx "Exec=/usr/bin/HotKey_Q9X3" "$root/usr/share/applications/$id.desktop" ||
  fail "the menu entry does not start /usr/bin/HotKey_Q9X3"
[[ ! -e $root/usr/etc && ! -e $root/usr/local ]] || fail "files under /usr/etc or /usr/local"

# Libraries, as the unpacked programs find them on this system.
for program in "$root"/usr/bin/* "$root"/usr/libexec/HotKey_Q9X3/*; do
  file -b "$program" | grep -q ELF || continue
  missing=$(ldd "$program" 2>&1 | grep "not found")
  [[ -z $missing ]] || fail "$(basename "$program"): $missing"
  file -b "$program" | grep -q "not stripped" && fail "$(basename "$program") is not stripped"
done

# The unpacked program answers without a display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/HotKey_Q9X3" --version 2>&1)
echo "HotKey_Q9X3 --version: $version"
[[ $version =~ ^HotKey_Q9X3\ [0-9]+\.[0-9]+ ]] || fail "--version says: $version"

# lintian: no errors (warnings and notes are listed).
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
echo "lintian:"
sed 's/^/  /' "$work/lintian.log"
grep -q "^E: " "$work/lintian.log" && fail "lintian reports errors"

finish "Debian package"
