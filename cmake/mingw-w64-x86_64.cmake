# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64),
# as mingw-w64-x86_64-shared.cmake, but the programs are linked statically:
# they then run on Windows, and under Wine, without the compiler's DLLs
# beside them.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-shared.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
