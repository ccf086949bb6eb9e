# Release builds of the programs are stripped as they are linked, with their debug information
# kept apart in NAME.debug beside them (gdb finds it through the debug link). A screen saver made
# with morvale-pack carries a copy of the player, so the player must stay small.
option(MORVALE_STRIP "Strip release builds of the programs, debug information kept in NAME.debug" ON)

function(morvale_strip target)
  if(NOT MORVALE_STRIP OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
     OR NOT CMAKE_OBJCOPY OR NOT CMAKE_STRIP OR NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    return()
  endif()
  set(binary $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug --compress-debug-sections ${binary} ${binary}.debug
    COMMAND ${CMAKE_STRIP} --strip-all --remove-section=.comment ${binary}
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${binary}.debug ${binary}
    VERBATIM)
endfunction()
