# Cross-compiles Windows x86_64 programs with clang and lld, against the
# MinGW-w64 headers and GCC's libstdc++ (posix thread model) that the GCC
# build uses: a second compiler over the same code, with nothing new fetched.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-w64-windows-gnu)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-windows-gnu)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# The sysroot keeps the host's /usr/include (glibc's headers) out of the
# search; clang finds no GCC of this target by itself, so libstdc++'s folders
# and GCC's libraries (libstdc++, libgcc) are named here.
set(CMAKE_SYSROOT /usr/${MINGW_TRIPLE})
set(MINGW_GCC_DIR /usr/lib/gcc/${MINGW_TRIPLE}/12-posix)
if(NOT EXISTS ${MINGW_GCC_DIR}/include/c++/${MINGW_TRIPLE}/bits/c++config.h)
  message(FATAL_ERROR "${MINGW_GCC_DIR} holds no libstdc++: run tools/bootstrap (package g++-mingw-w64-x86-64-posix)")
endif()
# libstdc++ of GCC keeps its thread-local data (std::call_once's) in emulated
# TLS; clang must reach it the same way.
set(CMAKE_C_FLAGS_INIT "-femulated-tls")
set(CMAKE_CXX_FLAGS_INIT "-femulated-tls")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${MINGW_GCC_DIR}/include/c++ ${MINGW_GCC_DIR}/include/c++/${MINGW_TRIPLE}
    ${MINGW_GCC_DIR}/include/c++/backward)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# As in the GCC build, the C and C++ runtimes go inside every executable.
# libstdc++ of the posix model calls winpthreads, which clang's driver does
# not link by itself; lld finds it wherever it stands on the line.
set(linker_flags "-fuse-ld=lld -static -L${MINGW_GCC_DIR}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${linker_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${linker_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${linker_flags}")
set(CMAKE_C_STANDARD_LIBRARIES "-lpthread")
# Whose runtime libraries those are, for the release's notices (cmake/Dist.cmake).
set(MINGW_RUNTIME_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_CXX_STANDARD_LIBRARIES "-lpthread")
