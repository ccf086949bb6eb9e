# The Windows screen saver: one self-contained .scr, the same layers as on Linux over the Win32
# backend in platform/win32. Linked statically so that it imports nothing but system DLLs.
enable_language(RC)

add_link_options(-static -static-libgcc -static-libstdc++)

morvale_library(morvale_win32 platform/win32 morvale_platform
                user32 gdi32 shell32 ole32 winmm)

add_executable(morvalesaver WIN32 ${CMAKE_SOURCE_DIR}/platform/win32/main.cpp
               ${CMAKE_SOURCE_DIR}/platform/win32/morvalesaver.rc)
# wWinMain: the command line arrives in UTF-16, whatever the code page.
target_link_options(morvalesaver PRIVATE -municode)
target_link_libraries(morvalesaver PRIVATE morvale_core morvale_win32)
set_target_properties(morvalesaver PROPERTIES SUFFIX .scr)

add_library(morvale_backends INTERFACE)
target_link_libraries(morvale_backends INTERFACE morvale_win32)

