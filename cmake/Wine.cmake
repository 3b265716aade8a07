# Windows builds run their tests under Wine, in prefixes inside the build tree
# so that no run touches a user's own prefix.
set(WINE_BINARY /usr/lib/wine/wine64 CACHE FILEPATH "Wine loader for 64-bit programs")
set(WINE_SERVER /usr/lib/wine/wineserver CACHE FILEPATH "Wine server")
# Without it, now and then a program start ends at once, silently.
if(NOT EXISTS "${WINE_BINARY}-preloader")
  message(FATAL_ERROR "${WINE_BINARY}-preloader is missing: run tools/bootstrap (package wine64-preloader)")
endif()
set(WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(WINE_TEMPLATE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix-template")
set(WINE_RUN "${CMAKE_BINARY_DIR}/wine-run")
set(PROJECT_TOOLS "${PROJECT_SOURCE_DIR}/tools")

# Sets `out_var` to `value` as one word of a POSIX shell, whatever characters
# it holds: the build may live in any folder.
function(shell_quote out_var value)
  string(REPLACE "'" "'\\''" escaped "${value}")
  set(${out_var} "'${escaped}'" PARENT_SCOPE)
endfunction()
foreach(variable IN ITEMS WINE_BINARY WINE_SERVER WINE_PREFIX WINE_TEMPLATE_PREFIX WINE_RUN PROJECT_TOOLS)
  shell_quote(${variable}_SH "${${variable}}")
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${WINE_RUN}
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})

# A new prefix takes seconds to boot; done once here, while nothing runs in
# it, it keeps test discovery within its time limit. Every other prefix of the
# build is a copy of this one that shares its system files.
if(NOT EXISTS "${WINE_TEMPLATE_PREFIX}/system.reg")
  message(STATUS "Creating Wine template prefix ${WINE_TEMPLATE_PREFIX}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ZARVEN_WINEPREFIX=${WINE_TEMPLATE_PREFIX} ${WINE_RUN} wineboot --init
                  RESULT_VARIABLE wineboot_result OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${PROJECT_TOOLS}/wine-end-prefix ${WINE_TEMPLATE_PREFIX} OUTPUT_QUIET)
  if(NOT wineboot_result EQUAL 0)
    message(FATAL_ERROR "wineboot failed (${wineboot_result}) for ${WINE_TEMPLATE_PREFIX}")
  endif()
endif()
if(NOT EXISTS "${WINE_PREFIX}/system.reg")
  execute_process(COMMAND ${PROJECT_TOOLS}/wine-copy-prefix ${WINE_TEMPLATE_PREFIX} ${WINE_PREFIX}
                  RESULT_VARIABLE copy_result)
  if(NOT copy_result EQUAL 0)
    message(FATAL_ERROR "cannot copy ${WINE_TEMPLATE_PREFIX} to ${WINE_PREFIX}")
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/WineTests.cmake)
