# `dist` target: the shipped programs, their third-party notices, checksums
# and a versioned zip in the source tree's dist/ folder. The same commit gives
# the same bytes on any machine with the same toolchain (tools/pack-dist).
set(DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
set(DIST_ZIP zarven-tools-${PROJECT_VERSION}-win64.zip)

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:updater> $<TARGET_FILE:webpass> ${DIST_DIR}
  COMMAND ${PROJECT_SOURCE_DIR}/tools/notices ${CMAKE_CXX_COMPILER} ${DIST_DIR}/NOTICES.txt
  COMMAND ${PROJECT_SOURCE_DIR}/tools/pack-dist ${DIST_DIR} ${DIST_ZIP}
  DEPENDS updater webpass
  VERBATIM
  COMMENT "Packing ${DIST_DIR}/${DIST_ZIP}")
