# The SDL2 capture device of the A/D board's audio feed: library
# tarvo_audio. Included from this folder's CMakeLists.txt.

include(${CMAKE_CURRENT_LIST_DIR}/sdl2.cmake)

add_library(tarvo_audio STATIC ${CMAKE_CURRENT_LIST_DIR}/capture.cpp)
target_include_directories(tarvo_audio PUBLIC ${PROJECT_SOURCE_DIR}/analyzer)
target_link_libraries(tarvo_audio PUBLIC ${TARVO_SDL2})
