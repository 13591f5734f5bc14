# Cross build of vorel.exe for 64-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The posix-threads variant of the compiler: its C++ library has std::thread
# and std::mutex, which the walk's reading ahead and GoogleTest need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VOREL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VOREL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOREL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VOREL_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VOREL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# ctest and the test discovery run the .exe files under wine.
find_program(VOREL_WINE wine)
if(VOREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VOREL_WINE})
endif()
