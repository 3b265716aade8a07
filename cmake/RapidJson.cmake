# RapidJSON is header-only. Debian puts it in /usr/include, which the MinGW
# build must never search (glibc's headers are there too): a folder of the
# build tree holds a link to RapidJSON's folder alone.
find_path(RAPIDJSON_ROOT rapidjson/reader.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(rapidjson_include ${CMAKE_BINARY_DIR}/rapidjson-include)
file(MAKE_DIRECTORY ${rapidjson_include})
file(CREATE_LINK ${RAPIDJSON_ROOT}/rapidjson ${rapidjson_include}/rapidjson SYMBOLIC)
add_library(rapidjson INTERFACE)
target_include_directories(rapidjson SYSTEM INTERFACE ${rapidjson_include})
