# Cross-compiling for Windows with Debian's mingw-w64 (posix threads variant, which std::thread
# needs). Included by mingw-i686.cmake and mingw-x86_64.cmake after they set MINGW_ARCH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_ARCH})
set(MINGW_TRIPLE ${MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
# MORVALE_WIN_DEPS: the prefix of the cross-built libraries (cmake/build-windows-deps).
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${MORVALE_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The compiler checks read this file again in projects of their own, which share the process's
# environment: they get the prefix too, so they cannot take pkg-config's path away from the build.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVALE_WIN_DEPS)
# pkg-config (libwebp) reads only the cross-built libraries' files, never the host's.
if(MORVALE_WIN_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} ${MORVALE_WIN_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
