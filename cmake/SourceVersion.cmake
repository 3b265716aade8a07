# Which commit the build comes from, and its name: PROJECT_VERSION for a
# release (the commit tagged v<version>), marked unreleased otherwise, so that
# no build of a later commit passes for the release (tools/source-version).
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/source-version ${PROJECT_VERSION}
                OUTPUT_VARIABLE source_version OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE source_version_result)
if(NOT source_version_result EQUAL 0)
  message(FATAL_ERROR "cannot tell which commit the sources come from")
endif()
string(REPLACE "\n" ";" source_version "${source_version}")
list(GET source_version 0 SOURCE_COMMIT)
list(GET source_version 1 VERSION_NAME)
if(VERSION_NAME STREQUAL PROJECT_VERSION)
  set(IS_RELEASE ON)
else()
  set(IS_RELEASE OFF)
endif()

# A commit, a checkout or a change to the index configures again.
execute_process(COMMAND git rev-parse --path-format=absolute --git-path logs/HEAD --git-path index
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE git_files OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(git_files)
  string(REPLACE "\n" ";" git_files "${git_files}")
  foreach(git_file IN LISTS git_files)
    if(EXISTS "${git_file}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_file}")
    endif()
  endforeach()
endif()
message(STATUS "Building ${VERSION_NAME} from commit ${SOURCE_COMMIT}")
