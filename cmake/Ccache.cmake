# ccache as the compiler launcher, where it is installed: a tree built
# again after a clean, or a second tree of the same compiler and flags,
# then takes unchanged objects from the cache. Nothing requires ccache;
# without it, or with TARVO_CCACHE=OFF, the compiler runs directly. A
# launcher given on the command line (CMAKE_CXX_COMPILER_LAUNCHER) wins.
#
# The precompiled header of the tests (TestPch.cmake) is rebuilt in every
# tree just before the sources that use it, and its macros are those of
# the command line: ccache caches such sources only with these
# sloppiness settings.
option(TARVO_CCACHE "Compile through ccache when it is installed" ON)
if(TARVO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TARVO_CCACHE_PROGRAM ccache)
  mark_as_advanced(TARVO_CCACHE_PROGRAM)
  if(TARVO_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${TARVO_CCACHE_PROGRAM})
  endif()
endif()
