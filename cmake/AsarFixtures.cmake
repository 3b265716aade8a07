# Test archives come from the archive tool that launchers use, at the version
# pinned by tests/updater/fixtures/asar/package-lock.json, installed into the build tree.
# The target asar_fixtures writes them to bin/asar-fixtures, beside the test
# programs; the smallest also go to bin/asar-fixtures/seeds for the fuzzer.
find_program(NODE_PROGRAM node REQUIRED)
find_program(NPM_PROGRAM npm REQUIRED)
set(asar_sources ${PROJECT_SOURCE_DIR}/tests/updater/fixtures/asar)
set(asar_tool ${CMAKE_BINARY_DIR}/asar-tool)
set(ASAR_FIXTURES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/asar-fixtures)
set(asar_installed ${asar_tool}/node_modules/.package-lock.json)

add_custom_command(
  OUTPUT ${asar_installed}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${asar_tool}
  COMMAND ${CMAKE_COMMAND} -E copy ${asar_sources}/package.json ${asar_sources}/package-lock.json ${asar_tool}
  COMMAND ${NPM_PROGRAM} ci --prefix ${asar_tool} --ignore-scripts --no-audit --no-fund --loglevel=error
  DEPENDS ${asar_sources}/package.json ${asar_sources}/package-lock.json
  COMMENT "Installing the pinned archive tool"
  VERBATIM)
add_custom_command(
  OUTPUT ${ASAR_FIXTURES}/valid-full.asar
  COMMAND ${CMAKE_COMMAND} -E copy ${asar_sources}/make-fixtures.js ${asar_tool}
  COMMAND ${NODE_PROGRAM} ${asar_tool}/make-fixtures.js ${ASAR_FIXTURES}
  DEPENDS ${asar_sources}/make-fixtures.js ${asar_installed}
  COMMENT "Making the test archives"
  VERBATIM)
add_custom_target(asar_fixtures ALL DEPENDS ${ASAR_FIXTURES}/valid-full.asar)

# Launchers whose integrity check the updater must respect: copies of the
# stand-in launcher, each with its fuse flipped by the pinned @electron/fuses
# and its integrity record written by the pinned @electron/packager, in
# bin/integrity-fixtures beside the archives the records name.
if(WIN32)
  set(INTEGRITY_FIXTURES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/integrity-fixtures)
  add_custom_command(
    OUTPUT ${INTEGRITY_FIXTURES}/fuse-on-record-for-update.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${asar_sources}/make-integrity-fixtures.js ${asar_tool}
    COMMAND ${NODE_PROGRAM} ${asar_tool}/make-integrity-fixtures.js $<TARGET_FILE:stand_in_launcher> ${INTEGRITY_FIXTURES}
    DEPENDS ${asar_sources}/make-integrity-fixtures.js ${asar_installed} stand_in_launcher
    COMMENT "Making the launchers with fuses and integrity records"
    VERBATIM)
  add_custom_target(integrity_fixtures ALL DEPENDS ${INTEGRITY_FIXTURES}/fuse-on-record-for-update.exe)
endif()
