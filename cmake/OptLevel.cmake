# tarvo_opt_level(out_var): the optimisation level of this tree's C++
# flags, from the last -O option of CMAKE_CXX_FLAGS and of the build
# type's flags (CMAKE_CXX_FLAGS_<TYPE>): 0 (none, -O0), 1 (-O, -O1, -Og) or
# 2 (-O2, -O3, -Os, -Oz, -Ofast). A generator of several configurations
# has no build type at configure time: its level is that of
# CMAKE_CXX_FLAGS alone.
function(tarvo_opt_level out_var)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  set(flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}}")
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(level 0)
  foreach(f IN LISTS flags)
    if(f MATCHES "^-O(.*)$")
      if(CMAKE_MATCH_1 STREQUAL "0")
        set(level 0)
      elseif(CMAKE_MATCH_1 MATCHES "^(|1|g)$")
        set(level 1)
      else()
        set(level 2)
      endif()
    endif()
  endforeach()
  set(${out_var} ${level} PARENT_SCOPE)
endfunction()
