# The SDL2 window presenter: library tarvo_window and its tests.
# Included from this folder's CMakeLists.txt; paths are relative to this file.

include(${CMAKE_CURRENT_LIST_DIR}/sdl2.cmake)

add_library(tarvo_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winscale.cpp
)
target_include_directories(tarvo_window PUBLIC ${PROJECT_SOURCE_DIR}/analyzer)
target_link_libraries(tarvo_window PUBLIC ${TARVO_SDL2})

file(GLOB TARVO_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/tests/window_*.cpp)
if(TARVO_WINDOW_TEST_SOURCES)
  add_executable(window_tests ${TARVO_WINDOW_TEST_SOURCES})
  target_link_libraries(window_tests PRIVATE tarvo_window GTest::gtest_main)
  gtest_discover_tests(window_tests)
endif()

# The window on an Xvfb screen, checked against the headless snapshot of
# the test-pattern program. That program is defined in another folder,
# possibly after this file is read: the test is added once the whole tree
# has been configured.
function(tarvo_window_xvfb_test)
  if(TARGET vidpat)
    add_test(NAME window_xvfb
             COMMAND ${PROJECT_SOURCE_DIR}/analyzer/platform/tests/window_xvfb.sh $<TARGET_FILE:vidpat>)
    set_tests_properties(window_xvfb PROPERTIES SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tarvo_window_xvfb_test)
