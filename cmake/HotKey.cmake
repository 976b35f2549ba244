# Helpers shared by every folder's CMakeLists.

# hotkey_qt_target(target): turns on moc/rcc for a target that uses Qt.
function(hotkey_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# hotkey_add_test(name SOURCES ... LIBS ... [QT] [PRIVATE_CUPS])
# One GoogleTest executable, registered with CTest. Every test process gets
# its own temporary HOME and XDG folders from the test main (tests/support).
# PRIVATE_CUPS: each test runs beside a CUPS server of its own
# (tests/support/private-cups.sh), never the machine's.
function(hotkey_add_test name)
  cmake_parse_arguments(T "QT;PRIVATE_CUPS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_PRIVATE_CUPS)
    # Read by gtest_discover_tests below, for every test's command.
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/private-cups.sh)
  endif()
  if(T_QT)
    hotkey_qt_target(${name})
    target_link_libraries(${name} PRIVATE hotkey_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE hotkey_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # One variable only: gtest_discover_tests flattens its PROPERTIES, so the
  # variables after the first of a list would become property names. The
  # test main knows the source and build trees without any.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
               TIMEOUT 120)
endfunction()
