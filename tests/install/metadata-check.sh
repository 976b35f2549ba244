#!/usr/bin/env bash
# Installs the build as a system package would (DESTDIR, prefix /usr) and
# validates what the desktop reads: the menu and autostart entries
# (desktop-file-validate), the AppStream data with its icon and menu entry
# (appstreamcli), and the manual pages (man, as lintian runs it).
#   metadata-check.sh BINARY_DIR WORK_DIR
set -uo pipefail
source "$(dirname "$0")/check-common.sh"
root=$work/root
# Runs a validator; it passes when it succeeds and says nothing but success.
validate() { # EXPECTED_SUCCESS_LINE COMMAND...
  local expected=$1
  shift
  local out
  out=$("$@" 2>&1)
  local rc=$?
  echo "\$ ${*/#$root/}"
  echo "$out"
  if [[ $rc -ne 0 ]] || grep -qvE "^($expected)?\$" <<<"$out"; then
    fail "$* (exit $rc)"
  fi
}

HOME=$work/home DESTDIR=$root cmake --install "$bin" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }

for entry in "$root/usr/share/applications/$id.desktop" \
  "$root/etc/xdg/autostart/$id.Monitor.desktop"; do
  validate "" desktop-file-validate "$entry"
done
validate "✔ Validation was successful.*" \
  appstreamcli validate --no-net --strict "$root/usr/share/metainfo/$id.metainfo.xml"
validate "$id\.metainfo\.xml|✔ Validation was successful.*" \
  appstreamcli validate-tree --no-net --strict "$root"

for page in "$root"/usr/share/man/man1/*.1.gz; do
  validate "" env LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    sh -c 'man --warnings -E UTF-8 -l -Tutf8 -Z "$1" >/dev/null' man "$page"
done
# The manual pages every installed program needs.
for program in "$root"/usr/bin/*; do
  [[ -f $root/usr/share/man/man1/$(basename "$program").1.gz ]] ||
    fail "no manual page for $(basename "$program")"
done

finish "desktop metadata"
