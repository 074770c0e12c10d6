# SDL2 for the window presenter and the board's audio input: TARVO_SDL2
# names the target to link, found once.
if(NOT TARVO_SDL2)
  find_package(SDL2 CONFIG QUIET)
  if(TARGET SDL2::SDL2)
    set(TARVO_SDL2 SDL2::SDL2)
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(TARVO_SDL2_PC REQUIRED IMPORTED_TARGET sdl2)
    set(TARVO_SDL2 PkgConfig::TARVO_SDL2_PC)
  endif()
endif()
