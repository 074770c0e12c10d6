# A precompiled GoogleTest header for the tests. gtest.h and the standard
# headers it pulls in are most of what a test source costs the compiler
# to read (about two seconds of each with g++ or clang), and nearly every
# test source includes it.
#
# tarvo_test_pch() walks every target of the build tree, wherever its
# folder, and gives the header (cmake/test_pch.h) to each executable or
# library that links GoogleTest: to the sources of the target that include
# gtest.h (or gmock.h) themselves, so that the header makes no missing
# include of the others' pass unseen. One target, tarvo_test_pch, compiles
# the header once per tree, and every such target with the same compile
# options reuses it; a target with compile options of its own gets a
# header of its own. The targets' own macros and include folders do not
# matter to the header. CMake compiles its users with -Winvalid-pch, so a
# header that the compiler cannot use warns (and fails a TARVO_WERROR
# build) instead of passing unseen.
#
# g++ older than 13, optimising at -O2 or above, inlines libstdc++'s
# std::string code into a source differently with the header precompiled
# than without it, and can then report the -Wstringop-overflow false
# positive of that compiler inside std::string operator+ (the same family
# as the -Wrestrict one the top-level file turns off): such a build goes
# without the header, so that it compiles each source as it always did.
# build.sh's sanitizer tree (g++ at -O1) and its clang tree have it.
#
# A source that starts or stops including gtest.h is seen at the next
# configure. TARVO_PCH=OFF, or CMake's CMAKE_DISABLE_PRECOMPILE_HEADERS,
# builds without it.
option(TARVO_PCH "Precompile the GoogleTest header for the tests" ON)

set(TARVO_TEST_PCH_DIR ${CMAKE_CURRENT_LIST_DIR})

# The targets of folder dir and of the folders below it, in out_var.
function(tarvo_targets_below dir out_var)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tarvo_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# TRUE in out_var when target t links GoogleTest itself.
function(tarvo_links_gtest t out_var)
  set(found FALSE)
  get_target_property(libs ${t} LINK_LIBRARIES)
  if(libs)
    foreach(lib IN LISTS libs)
      if(lib MATCHES "^(GTest::)?(gtest|gtest_main|gmock|gmock_main)$" OR lib MATCHES "^GTest::(GTest|Main)$")
        set(found TRUE)
      endif()
    endforeach()
  endif()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# The C++ sources of target t that include gtest.h or gmock.h, with full
# paths, in with_var; its other C++ sources in without_var.
function(tarvo_gtest_sources t with_var without_var)
  get_target_property(srcs ${t} SOURCES)
  get_target_property(srcdir ${t} SOURCE_DIR)
  set(with)
  set(without)
  foreach(src IN LISTS srcs)
    if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(cpp|cc|cxx|C)$")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${srcdir})
    if(NOT EXISTS ${path})
      continue()  # generated at build time
    endif()
    file(STRINGS ${path} inc REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]g(test|mock)/g(test|mock)\\.h[>\"]")
    if(inc)
      list(APPEND with ${path})
    else()
      list(APPEND without ${path})
    endif()
  endforeach()
  set(${with_var} ${with} PARENT_SCOPE)
  set(${without_var} ${without} PARENT_SCOPE)
endfunction()

function(tarvo_test_pch)
  if(NOT TARVO_PCH OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  tarvo_opt_level(level)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND level GREATER_EQUAL 2)
    return()
  endif()
  set(header ${TARVO_TEST_PCH_DIR}/test_pch.h)
  set(owner tarvo_test_pch)
  # What must agree between a target and the owner for the owner's header
  # to serve it, besides the tree's own flags.
  set(props COMPILE_OPTIONS CXX_STANDARD CXX_EXTENSIONS POSITION_INDEPENDENT_CODE)
  tarvo_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(disabled ${t} DISABLE_PRECOMPILE_HEADERS)
    if(own OR reuse OR disabled)
      continue()  # the target has its own arrangement
    endif()
    tarvo_links_gtest(${t} links)
    if(NOT links)
      continue()
    endif()
    tarvo_gtest_sources(${t} with without)
    if(NOT with)
      continue()
    endif()
    if(without)
      set_source_files_properties(${without} TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()

    if(NOT TARGET ${owner})
      add_library(${owner} OBJECT EXCLUDE_FROM_ALL ${TARVO_TEST_PCH_DIR}/test_pch.cpp)
      target_link_libraries(${owner} PRIVATE GTest::gtest)
      target_precompile_headers(${owner} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${header}>)
    endif()
    set(same TRUE)
    foreach(p IN LISTS props)
      get_property(a TARGET ${t} PROPERTY ${p})
      get_property(b TARGET ${owner} PROPERTY ${p})
      if(NOT "${a}" STREQUAL "${b}")
        set(same FALSE)
      endif()
    endforeach()
    if(same)
      set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
    else()
      target_precompile_headers(${t} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${header}>)
    endif()
  endforeach()
endfunction()
