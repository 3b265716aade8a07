# How Windows tests run under Wine: every test through `wine-test`, within a
# time limit, and tests that stop processes by name or start process trees in
# a Wine prefix of their own, copied from the booted template.
set(WINE_TEST_PREFIXES "${CMAKE_BINARY_DIR}/wineprefixes")
set(WINE_TEST "${CMAKE_BINARY_DIR}/wine-test")
shell_quote(WINE_TEST_PREFIXES_SH "${WINE_TEST_PREFIXES}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-test.in ${WINE_TEST}
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)

# What wine-test prints on each of its failures, for tests that match their output.
set(WINE_TEST_FAILURE "wine-test: ")

# Sets `out_var` to the command that runs a Windows test program (or a
# wrapper that calls wine-run) within `TIME_LIMIT` seconds, in a prefix of
# its own with `OWN_PREFIX`. The test's TIMEOUT should sit above the limit.
function(wine_test_command out_var)
  cmake_parse_arguments(ARG "OWN_PREFIX" "TIME_LIMIT" "" ${ARGN})
  set(command ${WINE_TEST} --time-limit=${ARG_TIME_LIMIT})
  if(ARG_OWN_PREFIX)
    list(APPEND command --own-prefix)
  endif()
  set(${out_var} ${command} PARENT_SCOPE)
endfunction()
