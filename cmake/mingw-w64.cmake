# Cross build for 64-bit Windows with Debian's mingw-w64 (see scripts/windows.sh).
# The posix flavour of the compiler, because std::thread (GoogleTest) needs it;
# a static runtime, so that each .exe runs on its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LISTAVO_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${LISTAVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LISTAVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LISTAVO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LISTAVO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A release converter carries no symbols (a third of its size otherwise).
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
# zlib (for pictures) goes into the .exe too, not beside it as a DLL.
set(ZLIB_USE_STATIC_LIBS ON)
