# The Windows screen saver: one self-contained .scr, the same layers as on Linux over the Win32
# backend in backends/win32. Linked statically so that it imports nothing but system DLLs.
enable_language(RC)

add_link_options(-static -static-libgcc -static-libstdc++)

# The backend: every source of backends/win32 but the services above and the entry point.
file(GLOB win32_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/backends/win32/*.cpp)
list(FILTER win32_srcs EXCLUDE REGEX "/(main|WindowsFileSystem|WideText|WindowsProgramArguments)\\.cpp$")
add_library(morvale_win32 STATIC ${win32_srcs})
target_include_directories(morvale_win32 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(morvale_win32 PUBLIC morvale_platform user32 gdi32 advapi32 shell32 winmm comctl32)

add_library(morvale_backends INTERFACE)
target_link_libraries(morvale_backends INTERFACE morvale_win32)

add_executable(morvalesaver WIN32 ${CMAKE_SOURCE_DIR}/backends/win32/main.cpp
               ${CMAKE_SOURCE_DIR}/backends/win32/morvalesaver.rc
               ${CMAKE_SOURCE_DIR}/backends/win32/SettingsDialog.rc)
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
add_executable(morvale-pack ${CMAKE_SOURCE_DIR}/tools/morvale-pack.cpp ${CMAKE_SOURCE_DIR}/backends/win32/morvale-pack.rc)
target_link_libraries(morvale-pack PRIVATE morvale_packtool morvale_core morvale_backends)
target_link_options(morvale-pack PRIVATE -s)

# MorvaleStudio.exe, the Studio's Win32 window over studio/ and backends/win32, carrying the
# i686 player it builds screen savers from as a resource: this build's own player in the i686
# build, the i686 build's (build-win32, which ./run windows builds first) in the x86-64 one.
file(GLOB win32studio_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/backends/win32studio/*.cpp)
add_library(morvale_win32studio STATIC ${win32studio_srcs})
target_link_libraries(morvale_win32studio PUBLIC morvale_win32 morvale_studio comctl32 comdlg32 shell32 ole32 advapi32)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "i686|x86$")
  set(studio_player ${CMAKE_BINARY_DIR}/morvalesaver.scr)
else()
  set(MORVALE_I686_PLAYER ${CMAKE_SOURCE_DIR}/build-win32/morvalesaver.scr CACHE FILEPATH
      "The i686 morvalesaver.scr MorvaleStudio.exe carries")
  set(studio_player ${MORVALE_I686_PLAYER})
endif()
file(WRITE ${CMAKE_BINARY_DIR}/StudioPlayer.rc "2 RCDATA \"${studio_player}\"\n")
set_source_files_properties(${CMAKE_BINARY_DIR}/StudioPlayer.rc PROPERTIES OBJECT_DEPENDS ${studio_player})
add_executable(MorvaleStudio WIN32 ${CMAKE_SOURCE_DIR}/tools/morvale-studio-windows.cpp
               ${CMAKE_SOURCE_DIR}/backends/win32studio/MorvaleStudio.rc ${CMAKE_BINARY_DIR}/StudioPlayer.rc)
target_link_options(MorvaleStudio PRIVATE -s)
target_link_libraries(MorvaleStudio PRIVATE morvale_win32studio morvale_core morvale_backends)
if(TARGET morvalesaver AND CMAKE_SYSTEM_PROCESSOR MATCHES "i686|x86$")
  add_dependencies(MorvaleStudio morvalesaver)
endif()
