# Cross-builds the Windows program on Debian with mingw-w64 (the posix thread
# model, so that std::thread and std::mutex work). The compiler's own runtime
# (libgcc, libstdc++, winpthread) is linked statically: Kestrun.exe needs no
# DLL beyond the ones every Windows has.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANE_MINGW_PREFIX}-windres)
set(CMAKE_AR ${ORVANE_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${ORVANE_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")
set(CMAKE_STRIP ${ORVANE_MINGW_PREFIX}-strip CACHE FILEPATH "Strip")

set(CMAKE_FIND_ROOT_PATH /usr/${ORVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static takes winpthread as an archive too; without it the program would
# ask for libwinpthread-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# The project runs its Windows programs through cmake/wine-run.sh, with a
# Wine prefix inside the build folder (see the top CMakeLists.txt).
