# Toolchain for the Windows artifact: x86_64-w64-mingw32 with the posix
# thread model (Debian packages g++-mingw-w64-x86-64-posix and
# mingw-w64-x86-64-dev; see win/PACKAGES).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# Floating point follows the same rule as the Linux build: no contraction of
# a*b+c into fused multiply-adds and no fast-math, so that the eased menu
# values and every other float computed by the plug-in come out bit for bit
# the same in the Linux stand-in and in the .asi.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_TRIPLE}-windres REQUIRED)
find_program(CMAKE_DLLTOOL NAMES ${MINGW_TRIPLE}-dlltool REQUIRED)
find_program(CMAKE_OBJDUMP NAMES ${MINGW_TRIPLE}-objdump)

# Headers and libraries come from the mingw sysroot only; build tools from
# the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

foreach(flags IN ITEMS "${CMAKE_C_FLAGS}" "${CMAKE_CXX_FLAGS}")
  if(flags MATCHES "-ffast-math|-Ofast|-funsafe-math-optimizations|-ffp-contract=fast")
    message(FATAL_ERROR "fast-math style flags are not allowed: ${flags}")
  endif()
endforeach()

# Every Windows binary carries its own C and C++ runtime: a plug-in that
# needs libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll fails to
# load in a player's game, and Wine would not find them either.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets ctest and add_custom_command run the Windows executables we build.
# Wine needs WINEPREFIX (a fresh folder per test run) and WINEDEBUG=-all in
# the environment of the test.
find_program(VELMARIN_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT VELMARIN_WINE64)
  find_program(VELMARIN_WINE64 NAMES wine64)
endif()
if(VELMARIN_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VELMARIN_WINE64}")
endif()
