# Cross-compiles for 32-bit x86 Windows with Debian's mingw-w64 toolchain
# (g++-mingw-w64-i686), for the Windows deliverables and our test hosts.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/cmake/i686-w64-mingw32.cmake ...
#
# The posix thread model of the toolchain: the standard library's own
# mutexes and threads exist there (the win32 model has none in GCC 12). The
# kit's locks are Windows critical sections either way.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(MORVEK_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVEK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVEK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVEK_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MORVEK_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MORVEK_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Doubles in SSE2 registers, never on the x87 stack: x87's extended
# precision would round differently from every other build. The C runtime's
# inline math functions (its fabs) are x87 assembly; without them the
# compiler's own SSE2 forms are used.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -D__CRT__NO_INLINE")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -D__CRT__NO_INLINE")
# The compiler's runtime inside each module: nothing to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Headers and libraries of the target only (zlib from libz-mingw-w64-dev,
# libpng from its own cross build); programs from the build machine.
# MORVEK_WIN32_PREFIX names where the cross-built libraries were installed.
set(CMAKE_FIND_ROOT_PATH /usr/${MORVEK_MINGW_TRIPLET})
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVEK_WIN32_PREFIX)
if(MORVEK_WIN32_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${MORVEK_WIN32_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
