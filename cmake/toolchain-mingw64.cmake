# Cross build of the Qt-free part for 64-bit Windows with Debian's MinGW-w64 compilers.
# The posix thread model gives std::thread and std::mutex; the runtime is linked in
# statically so the .exe files need no DLLs beside them. Tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BELORA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BELORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BELORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BELORA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BELORA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static also takes winpthread from its archive instead of libwinpthread-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# A prefix of the build's own, never the user's ~/.wine; created on the first run.
find_program(BELORA_WINE NAMES wine wine64 REQUIRED)
if(DEFINED ENV{WINEPREFIX})
  set(BELORA_WINEPREFIX_DEFAULT $ENV{WINEPREFIX})
else()
  set(BELORA_WINEPREFIX_DEFAULT ${CMAKE_BINARY_DIR}/wineprefix)
endif()
set(BELORA_WINEPREFIX ${BELORA_WINEPREFIX_DEFAULT} CACHE PATH "Wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${BELORA_WINEPREFIX} WINEDEBUG=-all ${BELORA_WINE})
