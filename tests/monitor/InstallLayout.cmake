# Installs the build into a temporary prefix and checks that every file of
# the desktop integration is where the desktop and scanbd look for it.
# Arguments: BINARY_DIR, SOURCE_DIR, PREFIX.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(programs bin/HotKey_Q9X3 bin/hotkey-monitor share/HotKey_Q9X3/scanbd/hotkey-q9x3-session.script)
set(files
  share/applications/HotKey_Q9X3.desktop
  etc/xdg/autostart/hotkey-monitor.desktop
  share/HotKey_Q9X3/scanbd/hotkey-q9x3-session.conf)
if(EXISTS ${SOURCE_DIR}/resources/bitmaps/128.png)
  list(APPEND files share/pixmaps/HotKey_Q9X3.png)
endif()
foreach(f IN LISTS programs files)
  if(NOT EXISTS ${PREFIX}/${f})
    message(SEND_ERROR "missing after install: ${f}")
  endif()
endforeach()
foreach(f IN LISTS programs)
  execute_process(COMMAND test -x ${PREFIX}/${f} RESULT_VARIABLE notExecutable)
  if(notExecutable)
    message(SEND_ERROR "not executable: ${f}")
  endif()
endforeach()

# The entries and the scanbd lines name the installed programs.
function(expect_line file regex)
  file(STRINGS ${PREFIX}/${file} hits REGEX "${regex}")
  if(NOT hits)
    message(SEND_ERROR "${file}: no line matches ${regex}")
  endif()
endfunction()
expect_line(share/applications/HotKey_Q9X3.desktop "^Exec=/.*/bin/HotKey_Q9X3$")
expect_line(share/applications/HotKey_Q9X3.desktop "^Icon=HotKey_Q9X3$")
expect_line(etc/xdg/autostart/hotkey-monitor.desktop "^Exec=/.*/bin/hotkey-monitor$")
expect_line(share/HotKey_Q9X3/scanbd/hotkey-q9x3-session.conf
            "script = \"/.*/share/HotKey_Q9X3/scanbd/hotkey-q9x3-session.script\"")
expect_line(share/HotKey_Q9X3/scanbd/hotkey-q9x3-session.script "/bin/hotkey-monitor")

execute_process(COMMAND ${PREFIX}/bin/hotkey-monitor --help RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "the installed hotkey-monitor does not run")
endif()
