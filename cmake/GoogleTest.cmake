# GoogleTest from the sources Debian ships; nothing is downloaded.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

# Under Wine a program ended from outside, or by the death of its prefix's
# server, exits with status 0: a Windows test passes only once its output holds
# GoogleTest's closing line. That makes CTest ignore the exit status, so what
# fails a test is matched as well: GoogleTest's failure lines and wine-test's.
if(CMAKE_CROSSCOMPILING)
  set(GTEST_FINISHED_PROPERTIES PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ tests?\\."
                                FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]|${WINE_TEST_FAILURE}")
endif()

# Adds a GoogleTest program and registers its tests with CTest. Windows test
# programs are listed at test time, through Wine.
#
# TIME_LIMIT: seconds one test of the program may take (default 30), sized to
# what its tests do; under Wine the log then shows what still ran.
# OWN_WINE_PREFIX: each test (and the listing) runs in a Wine prefix of its
# own; for tests that start process trees or stop processes by name.
function(add_project_test target)
  cmake_parse_arguments(ARG "OWN_WINE_PREFIX" "TIME_LIMIT" "SOURCES;LIBRARIES;PROPERTIES" ${ARGN})
  if(NOT ARG_TIME_LIMIT)
    set(ARG_TIME_LIMIT 30)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main test_support project_options)
  if(CMAKE_CROSSCOMPILING)
    set(own_prefix)
    if(ARG_OWN_WINE_PREFIX)
      set(own_prefix OWN_PREFIX)
      # A prefix of its own starts a server and Wine's system processes too.
      # Tests that need one are whole runs (labelled so; see tools/test).
      list(APPEND ARG_PROPERTIES PROCESSORS 2 LABELS whole_run)
    endif()
    list(APPEND ARG_PROPERTIES ${GTEST_FINISHED_PROPERTIES})
    wine_test_command(emulator TIME_LIMIT ${ARG_TIME_LIMIT} ${own_prefix})
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${emulator})
  endif()
  # CTest's timeout is the backstop for the time limit (and prefix set-up).
  math(EXPR timeout "${ARG_TIME_LIMIT} + 30")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 90
                       PROPERTIES TIMEOUT ${timeout} ${ARG_PROPERTIES})
endfunction()
