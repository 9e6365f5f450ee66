# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads variant, which has std::thread), the programs linked statically so
# that they run on a bare Windows; CTest and custom commands run them under
# wine (cmake/wine-run.sh, its prefix inside the build folder).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MIRVANE_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${MIRVANE_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${MIRVANE_MINGW_TRIPLE}-gcc-posix)
find_program(CMAKE_RC_COMPILER NAMES ${MIRVANE_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MIRVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL of the compiler's runtime (libstdc++, libgcc, winpthread) beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine64 runs 64-bit programs without the 32-bit half of wine.
find_program(MIRVANE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(MIRVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${MIRVANE_WINE} ${CMAKE_BINARY_DIR}/wine)
endif()
