# `dist` target: the shipped programs, their third-party notices, the build's
# name and commit, checksums and a zip named after the build, in the source
# tree's dist/ folder. The same commit gives the same bytes on any machine with
# the same toolchain (tools/pack-dist).
set(DIST_DIR ${PROJECT_SOURCE_DIR}/dist)

add_custom_target(dist
  COMMAND ${PROJECT_SOURCE_DIR}/tools/make-dist ${DIST_DIR} ${CMAKE_CXX_COMPILER} ${VERSION_NAME} ${SOURCE_COMMIT}
          $<TARGET_FILE:updater> $<TARGET_FILE:webpass>
  DEPENDS updater webpass
  VERBATIM
  COMMENT "Packing ${DIST_DIR}/zarven-tools-${VERSION_NAME}-win64.zip")
