# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64),
# linked against DLLs: what Qt for Windows (scripts/build-qt-windows) is built
# with, and what the window is built with against that Qt, so that the
# programs and Qt's DLLs share one C++ runtime (libstdc++-6.dll). The posix
# thread variant, so that std::thread and std::mutex exist.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUENLOR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUENLOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUENLOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUENLOR_MINGW_TRIPLE}-windres)

# The prefixes given in CMAKE_PREFIX_PATH (a Qt for Windows) hold Windows
# libraries: they are searched as roots, like the compiler's own.
set(CMAKE_FIND_ROOT_PATH /usr/${QUENLOR_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test programs through Wine where it is installed.
find_program(QUENLOR_WINE NAMES wine wine64)
if(QUENLOR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENLOR_WINE})
endif()
