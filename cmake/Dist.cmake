# `dist` target: the shipped programs, their third-party notices, the build's
# name and commit, checksums and a zip named after the build, in the source
# tree's dist/ folder, with the test kit's zip beside it. The same commit gives
# the same bytes on any machine with the same toolchain (tools/pack-dist).
set(DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
# The notices follow the runtime libraries linked in: a toolchain that links
# another compiler's (the clang one links GCC's) names that compiler.
if(NOT MINGW_RUNTIME_COMPILER)
  set(MINGW_RUNTIME_COMPILER ${CMAKE_CXX_COMPILER})
endif()
set(make_dist_arguments ${MINGW_RUNTIME_COMPILER} ${VERSION_NAME} ${SOURCE_COMMIT}
    $<TARGET_FILE:updater> $<TARGET_FILE:webpass> $<TARGET_FILE:steam_api_standin>
    $<TARGET_FILE:stand_in_launcher> $<TARGET_FILE:stand_in_launcher_helper> $<TARGET_FILE:stand_in_hold_file>)
set(dist_targets updater webpass steam_api_standin stand_in_launcher stand_in_launcher_helper stand_in_hold_file)

add_custom_target(dist
  COMMAND ${PROJECT_SOURCE_DIR}/tools/make-dist ${DIST_DIR} ${make_dist_arguments}
  DEPENDS ${dist_targets}
  VERBATIM
  COMMENT "Packing ${DIST_DIR}/zarven-tools-${VERSION_NAME}-win64.zip and its test kit")

# The same two zips and the npm package made in the build tree, the zips unpacked, for the tests of
# examples/: they run against what a launcher team gets, not the build's own
# folder. Part of every build, without touching dist/ (which may hold a
# signed release).
set(unpacked_dist ${CMAKE_BINARY_DIR}/unpacked)
set(release_zip zarven-tools-${VERSION_NAME}-win64.zip)
set(testkit_zip zarven-tools-${VERSION_NAME}-testkit-win64.zip)
file(GLOB dist_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/docs/launcher-guide.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/examples/*.js
     ${PROJECT_SOURCE_DIR}/tests/stand-ins/kit/* ${PROJECT_SOURCE_DIR}/tools/make-dist
     ${PROJECT_SOURCE_DIR}/tools/pack-dist
     ${PROJECT_SOURCE_DIR}/tools/notices ${PROJECT_SOURCE_DIR}/tools/pack-npm ${PROJECT_SOURCE_DIR}/package/*.js
     ${PROJECT_SOURCE_DIR}/package/*.ts ${PROJECT_SOURCE_DIR}/package/package.json
     ${PROJECT_SOURCE_DIR}/package/outcomes.json)
add_custom_command(
  OUTPUT ${unpacked_dist}/stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${unpacked_dist}
  COMMAND ${PROJECT_SOURCE_DIR}/tools/make-dist ${unpacked_dist}/dist ${make_dist_arguments}
  COMMAND unzip -q ${unpacked_dist}/dist/${release_zip} -d ${unpacked_dist}/release
  COMMAND unzip -q ${unpacked_dist}/dist/${testkit_zip} -d ${unpacked_dist}/testkit
  COMMAND ${CMAKE_COMMAND} -E touch ${unpacked_dist}/stamp
  DEPENDS ${dist_targets} ${dist_sources}
  VERBATIM
  COMMENT "Packing and unpacking the release and its test kit for the tests of examples/")
add_custom_target(unpacked_dist ALL DEPENDS ${unpacked_dist}/stamp)

# The npm package carries the programs' version; its source names it too.
file(READ ${PROJECT_SOURCE_DIR}/package/package.json package_manifest)
string(JSON package_version GET "${package_manifest}" version)
if(NOT package_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "package/package.json says version ${package_version}, the project ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/package/package.json)
