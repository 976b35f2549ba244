# Runs when installing (cmake --install, cpack), included from the install
# script with HOTKEY_CONTRIB, HOTKEY_STAGING and the GNUInstallDirs folders
# HOTKEY_BINDIR, HOTKEY_DATADIR, HOTKEY_SYSCONFDIR, HOTKEY_DOCDIR. Writes the
# files that name installed paths for the prefix of this installation and
# puts them in place (under DESTDIR, when set).
#
# Not a function: file(INSTALL) records into the install manifest only in
# the install script's own scope.

string(REGEX REPLACE "(.)/+$" "\\1" hotkey_prefix "${CMAKE_INSTALL_PREFIX}")

macro(hotkey_full_dir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}")
  else()
    set(${out} "${hotkey_prefix}/${dir}")
  endif()
endmacro()
hotkey_full_dir(hotkey_bindir "${HOTKEY_BINDIR}")
hotkey_full_dir(hotkey_datadir "${HOTKEY_DATADIR}")
hotkey_full_dir(hotkey_docdir "${HOTKEY_DOCDIR}")
# The GNU rules: the system's own /etc under /usr, /etc/opt/NAME under /opt/NAME.
if(IS_ABSOLUTE "${HOTKEY_SYSCONFDIR}")
  set(hotkey_sysconfdir "${HOTKEY_SYSCONFDIR}")
elseif(hotkey_prefix STREQUAL "/usr")
  set(hotkey_sysconfdir "/${HOTKEY_SYSCONFDIR}")
elseif(hotkey_prefix MATCHES "^/opt/(.+)$")
  set(hotkey_sysconfdir "/etc/opt/${CMAKE_MATCH_1}")
else()
  hotkey_full_dir(hotkey_sysconfdir "${HOTKEY_SYSCONFDIR}")
endif()

# The autostart entry goes where sessions read it: the system's folder for
# the system's prefixes, the user's own for a prefix in the home folder.
set(hotkey_home "$ENV{HOME}")
string(REGEX REPLACE "/+$" "" hotkey_home "${hotkey_home}")
string(FIND "${hotkey_prefix}/" "${hotkey_home}/" hotkey_in_home)
if(hotkey_prefix STREQUAL "/usr" OR hotkey_prefix STREQUAL "/usr/local")
  set(hotkey_autostart "/etc/xdg/autostart")
elseif(IS_ABSOLUTE "${hotkey_home}" AND hotkey_in_home EQUAL 0)
  if(IS_ABSOLUTE "$ENV{XDG_CONFIG_HOME}")
    set(hotkey_autostart "$ENV{XDG_CONFIG_HOME}/autostart")
  else()
    set(hotkey_autostart "${hotkey_home}/.config/autostart")
  endif()
else()
  set(hotkey_autostart "${hotkey_sysconfdir}/xdg/autostart")
  message(STATUS "Desktop sessions do not look in ${hotkey_autostart}: to start hotkey-monitor "
                 "with the session, copy its entry to /etc/xdg/autostart or ~/.config/autostart.")
endif()

# The system bus's policy for the scanbd hand-over goes where the bus reads
# it: under /usr/share for /usr (Debian's place for packages), /etc for
# /usr/local; elsewhere under the prefix, and the install says to copy it.
set(hotkey_bus_policy "${hotkey_datadir}/dbus-1/system.d")
if(hotkey_prefix STREQUAL "/usr/local")
  set(hotkey_bus_policy "/etc/dbus-1/system.d")
elseif(NOT hotkey_prefix STREQUAL "/usr")
  message(STATUS "The system bus does not read ${hotkey_bus_policy}: for scanbd's button presses, "
                 "copy net.pelorix.HotKey_Q9X3.Monitor.conf from there to /etc/dbus-1/system.d.")
endif()

# Desktop entries quote an Exec program with blanks in its path.
macro(hotkey_exec out path)
  if("${path}" MATCHES "[ \t\"'\\\\$`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" ${out} "${path}")
    set(${out} "\"${${out}}\"")
  else()
    set(${out} "${path}")
  endif()
endmacro()

set(HOTKEY_PROGRAM_PATH "${hotkey_bindir}/HotKey_Q9X3")
set(HOTKEY_MONITOR_PATH "${hotkey_bindir}/hotkey-monitor")
hotkey_exec(HOTKEY_PROGRAM_EXEC "${HOTKEY_PROGRAM_PATH}")
hotkey_exec(HOTKEY_MONITOR_EXEC "${HOTKEY_MONITOR_PATH}")
set(hotkey_scanbd_dir "${hotkey_datadir}/HotKey_Q9X3/scanbd")
set(HOTKEY_SCANBD_SCRIPT "${hotkey_scanbd_dir}/hotkey-q9x3-session.script")

set(hotkey_app_id net.pelorix.HotKey_Q9X3)
# One staging folder per destination: installations may run side by side.
string(MD5 hotkey_key "$ENV{DESTDIR}|${hotkey_prefix}|${hotkey_home}")
set(HOTKEY_STAGING "${HOTKEY_STAGING}/${hotkey_key}")
configure_file("${HOTKEY_CONTRIB}/desktop/${hotkey_app_id}.desktop.in"
               "${HOTKEY_STAGING}/${hotkey_app_id}.desktop" @ONLY)
configure_file("${HOTKEY_CONTRIB}/desktop/${hotkey_app_id}.Monitor.desktop.in"
               "${HOTKEY_STAGING}/${hotkey_app_id}.Monitor.desktop" @ONLY)
configure_file("${HOTKEY_CONTRIB}/scanbd/hotkey-q9x3-session.script.in"
               "${HOTKEY_STAGING}/hotkey-q9x3-session.script" @ONLY)
configure_file("${HOTKEY_CONTRIB}/scanbd/hotkey-q9x3-session.conf.in"
               "${HOTKEY_STAGING}/hotkey-q9x3-session.conf" @ONLY)

file(INSTALL "${HOTKEY_STAGING}/${hotkey_app_id}.desktop"
     DESTINATION "${hotkey_datadir}/applications")
file(INSTALL "${HOTKEY_STAGING}/${hotkey_app_id}.Monitor.desktop"
     DESTINATION "${hotkey_autostart}")
file(INSTALL "${HOTKEY_STAGING}/hotkey-q9x3-session.script" DESTINATION "${hotkey_scanbd_dir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
file(INSTALL "${HOTKEY_STAGING}/hotkey-q9x3-session.conf"
     DESTINATION "${hotkey_docdir}/examples/scanbd")
file(INSTALL "${HOTKEY_CONTRIB}/dbus/${hotkey_app_id}.Monitor.conf"
     DESTINATION "${hotkey_bus_policy}")
