# `dist` target: the shipped programs, their checksums and a versioned zip in
# the source tree's dist/ folder.
set(DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
set(DIST_ZIP zarven-tools-${PROJECT_VERSION}-win64.zip)

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:updater> $<TARGET_FILE:webpass> ${DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir ${DIST_DIR} sha256sum updater.exe webpass.exe > ${DIST_DIR}/SHA256SUMS
  COMMAND ${CMAKE_COMMAND} -E chdir ${DIST_DIR}
          ${CMAKE_COMMAND} -E tar cf ${DIST_ZIP} --format=zip updater.exe webpass.exe SHA256SUMS
  DEPENDS updater webpass
  VERBATIM
  COMMENT "Packing ${DIST_DIR}/${DIST_ZIP}")
