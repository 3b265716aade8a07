# Windows builds run their tests under Wine, in a prefix inside the build tree
# so that no run touches a user's own prefix.
set(WINE_BINARY /usr/lib/wine/wine64 CACHE FILEPATH "Wine loader for 64-bit programs")
# Without it, about one program start in two thousand ends at once, silently.
if(NOT EXISTS "${WINE_BINARY}-preloader")
  message(FATAL_ERROR "${WINE_BINARY}-preloader is missing: run tools/bootstrap (package wine64-preloader)")
endif()
set(WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
set(WINE_RUN "${CMAKE_BINARY_DIR}/wine-run")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${WINE_RUN}
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})

# A new prefix takes seconds to start; doing it once here keeps test discovery
# within its time limit.
if(NOT EXISTS "${WINE_PREFIX}/system.reg")
  message(STATUS "Creating Wine prefix ${WINE_PREFIX}")
  execute_process(COMMAND ${WINE_RUN} wineboot --init
                  RESULT_VARIABLE wineboot_result OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${WINE_PREFIX}
                          /usr/lib/wine/wineserver -w)
  if(NOT wineboot_result EQUAL 0)
    message(FATAL_ERROR "wineboot failed (${wineboot_result}) for ${WINE_PREFIX}")
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/WineTests.cmake)
