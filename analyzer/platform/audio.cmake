# The SDL2 capture device of the A/D board's audio feed: library
# tarvo_audio. Included from this folder's CMakeLists.txt, after
# window.cmake, which may have found SDL2 already.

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

add_library(tarvo_audio STATIC ${CMAKE_CURRENT_LIST_DIR}/capture.cpp)
target_include_directories(tarvo_audio PUBLIC ${PROJECT_SOURCE_DIR}/analyzer)
target_link_libraries(tarvo_audio PUBLIC ${TARVO_SDL2})
