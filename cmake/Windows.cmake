# The Windows screen saver: one self-contained .scr, the same layers as on Linux over the Win32
# backend in platform/win32. Linked statically so that it imports nothing but system DLLs.
enable_language(RC)

add_link_options(-static -static-libgcc -static-libstdc++)

# The backend: every source of platform/win32 but the services above and the entry point.
file(GLOB win32_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
list(FILTER win32_srcs EXCLUDE REGEX "/(main|WindowsFileSystem|WideText|WindowsProgramArguments)\\.cpp$")
add_library(morvale_win32 STATIC ${win32_srcs})
target_include_directories(morvale_win32 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(morvale_win32 PUBLIC morvale_platform user32 gdi32 advapi32 shell32 winmm comctl32)

add_library(morvale_backends INTERFACE)
target_link_libraries(morvale_backends INTERFACE morvale_win32)

add_executable(morvalesaver WIN32 ${CMAKE_SOURCE_DIR}/platform/win32/main.cpp
               ${CMAKE_SOURCE_DIR}/platform/win32/morvalesaver.rc
               ${CMAKE_SOURCE_DIR}/platform/win32/SettingsDialog.rc)
# wWinMain: the command line arrives in UTF-16, whatever the code page.
target_link_options(morvalesaver PRIVATE -municode)
target_link_libraries(morvalesaver PRIVATE morvale_core morvale_backends)
set_target_properties(morvalesaver PROPERTIES SUFFIX .scr)
# Shipped without its debugging symbols.
target_link_options(morvalesaver PRIVATE -s)

# morvale-render, a console program: the frames the .scr shows, captions drawn by GDI as there,
# so that the show under Wine can be checked against it pixel for pixel.
add_executable(morvale-render ${CMAKE_SOURCE_DIR}/tools/morvale-render.cpp)
target_link_libraries(morvale-render PRIVATE morvale_core morvale_backends)
target_link_options(morvale-render PRIVATE -s)

# morvale-pack, a console program: new, build, list and extract as on Linux, with paths from the
# wide command line, and a folder dropped on it in Explorer made into a screen saver beside it
# (the player is morvalesaver.scr beside it).
add_executable(morvale-pack ${CMAKE_SOURCE_DIR}/tools/morvale-pack.cpp ${CMAKE_SOURCE_DIR}/platform/win32/morvale-pack.rc)
target_link_libraries(morvale-pack PRIVATE morvale_packtool morvale_core morvale_backends)
target_link_options(morvale-pack PRIVATE -s)
