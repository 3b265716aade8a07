# Settings every target of the project takes through `project_options`.
if(SANITIZE)
  # Global, so GoogleTest and the stand-ins are instrumented as well.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

add_library(project_options INTERFACE)
# Designated initialisers leave the members they do not name at their
# defaults on purpose; GCC 12 still counts the trailing ones as missing.
target_compile_options(project_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wno-missing-field-initializers
                                                 $<$<BOOL:${WARNINGS_AS_ERRORS}>:-Werror>)
if(WIN32)
  target_compile_definitions(project_options INTERFACE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
  # Each function and datum in a section of its own, so that the shipped
  # programs' link drops what nothing calls.
  target_compile_options(project_options INTERFACE -ffunction-sections -fdata-sections)
endif()

# Programs packed into a zip (the release's, and the test kit's stand-ins)
# carry no symbols, and no link time: the PE header's time stamp (and the
# checksum over it) would otherwise differ on every build, and symbols hold
# the build's paths, so nobody could rebuild a zip and compare. The stamp
# stays 0.
function(ship_program target)
  if(WIN32)
    target_link_options(${target} PRIVATE -s LINKER:--no-insert-timestamp LINKER:--gc-sections)
  endif()
endfunction()

# Sources written for one platform end in _win32.cpp or _posix.cpp.
if(WIN32)
  set(PLATFORM_SUFFIX win32)
else()
  set(PLATFORM_SUFFIX posix)
endif()
