# How Windows tests run under Wine: every test through `wine-test`, within a
# time limit, and tests that stop processes by name or start process trees in
# a Wine prefix of their own, copied from a booted template.
set(WINE_SERVER /usr/lib/wine/wineserver CACHE FILEPATH "Wine server")
set(WINE_TEMPLATE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix-template")
set(WINE_TEST_PREFIXES "${CMAKE_BINARY_DIR}/wineprefixes")
set(WINE_TEST "${CMAKE_BINARY_DIR}/wine-test")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-test.in ${WINE_TEST}
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)

# Booted once here, while nothing runs in it: tests copy it.
if(NOT EXISTS "${WINE_TEMPLATE_PREFIX}/system.reg")
  message(STATUS "Creating Wine template prefix ${WINE_TEMPLATE_PREFIX}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ZARVEN_WINEPREFIX=${WINE_TEMPLATE_PREFIX} ${WINE_RUN} wineboot --init
                  RESULT_VARIABLE wineboot_result OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${WINE_TEMPLATE_PREFIX} ${WINE_SERVER} -w)
  if(NOT wineboot_result EQUAL 0)
    message(FATAL_ERROR "wineboot failed (${wineboot_result}) for ${WINE_TEMPLATE_PREFIX}")
  endif()
endif()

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
