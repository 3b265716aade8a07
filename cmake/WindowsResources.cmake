# Version information and application manifest of a shipped Windows program.
set(PRODUCT_NAME "Zarven Launcher Tools")

# windres hands its input's path and -I folders to the preprocessor through
# the shell, where characters such as & in the build's path break the command.
# Read from standard input, no path reaches the shell; the resource scripts
# include only system headers and name the manifest by its full path.
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_RC_COMPILER> -O coff <DEFINES> <FLAGS> -o <OBJECT> < <SOURCE>")

function(add_program_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(PROGRAM_NAME ${target})
  set(PROGRAM_DESCRIPTION "${description}")
  if(IS_RELEASE)
    set(PROGRAM_FILE_FLAGS 0)
  else()
    set(PROGRAM_FILE_FLAGS VS_FF_PRERELEASE)
  endif()
  set(resource_dir ${CMAKE_CURRENT_BINARY_DIR}/resources)
  set(MANIFEST_PATH ${resource_dir}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/resources/program.manifest.in ${MANIFEST_PATH} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/resources/program.rc.in ${resource_dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${resource_dir}/${target}.rc)
  set_property(SOURCE ${resource_dir}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS ${MANIFEST_PATH})
endfunction()
