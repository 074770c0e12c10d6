# The folder layering of includes: the declared side.
#
# Included once, at the very end of the top-level CMakeLists.txt. When the
# whole tree has been configured it walks every target of the project and
# writes ${CMAKE_BINARY_DIR}/layering.txt, the table that check_layers.cmake
# holds the sources to: for each folder that defines a target, the folders
# its files may include from and the include directories its targets see.
# It also registers the tests that run the checker (see cmake/README.md).
#
# The table comes from the targets' links alone, so it cannot drift from
# them:
#   - a target belongs to the folder of its SOURCE_DIR (the folder whose
#     CMakeLists.txt defined it, also when the add_* call sits in a .cmake
#     file included from there); a folder with several targets takes the
#     union of theirs;
#   - a target's links are its LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES
#     that name a target of this project: ALIASes are resolved, generator
#     expressions that wrap a target name ($<LINK_ONLY:..>, $<BUILD_INTERFACE:..>,
#     $<$<CONFIG:..>:..>, ...) are unwrapped, the others dropped, and imported
#     or system libraries (GTest::gtest, PNG::PNG, dl, ...) skipped;
#   - a folder may include from itself and from the folders of every target
#     its targets reach through their links, directly or transitively;
#   - where the folders' own graph has a cycle (a folder holds a library
#     below another folder and one above it), the folders of the cycle are
#     ordered by their highest library in the link graph, and a folder may
#     include only from those of the cycle that stand below it. The table
#     names each such cycle in a comment line.
# Custom targets (add_custom_target) build no code and are left out; so are
# targets whose SOURCE_DIR lies outside the project's source tree or inside
# its build tree (e.g. fetched dependencies).

include_guard(GLOBAL)

set(TARVO_LAYERING_TABLE ${CMAKE_BINARY_DIR}/layering.txt)
set(_tarvo_layering_cmake_dir ${CMAKE_CURRENT_LIST_DIR})

# The folder of PATH relative to the project's source tree ("." for the top),
# or "" when PATH lies outside it or in this build tree.
function(_tarvo_layering_folder path out)
  cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE abs)
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${abs}" NORMALIZE inside)
  set(rel "")
  if(inside)
    if(NOT CMAKE_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${abs}" NORMALIZE in_build)
      if(in_build)
        set(${out} "" PARENT_SCOPE)
        return()
      endif()
    endif()
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
    string(REGEX REPLACE "/$" "" rel "${rel}")
    if(rel STREQUAL "")
      set(rel ".")
    endif()
  endif()
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

# The items of a list property that a generator expression may have split:
# the parts of one expression are joined again.
function(_tarvo_layering_items list out)
  set(items "")
  set(pending "")
  foreach(item IN LISTS list)
    if(NOT pending STREQUAL "")
      set(item "${pending};${item}")
    endif()
    string(REGEX MATCHALL "\\$<" opens "${item}")
    string(REGEX MATCHALL ">" closes "${item}")
    list(LENGTH opens nopen)
    list(LENGTH closes nclose)
    if(nopen GREATER nclose)
      set(pending "${item}")
    else()
      set(pending "")
      list(APPEND items "${item}")
    endif()
  endforeach()
  if(NOT pending STREQUAL "")
    list(APPEND items "${pending}")
  endif()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

# The plain values ITEM stands for: the generator expressions that only
# wrap a value are unwrapped (a condition counts as possibly true), those
# that stand for nothing at build time ($<INSTALL_INTERFACE:..>, $<0:..>)
# or compute something else ($<TARGET_FILE:..>, ...) are dropped.
function(_tarvo_layering_unwrap item out)
  set(res "")
  if(item MATCHES "^\\$<(BUILD_INTERFACE|BUILD_LOCAL_INTERFACE|LINK_ONLY|TARGET_NAME|COMPILE_ONLY|DEVICE_LINK|HOST_LINK|1):(.*)>$")
    set(inner "${CMAKE_MATCH_2}")
  elseif(item MATCHES "^\\$<(LINK_LIBRARY|LINK_GROUP):[^,>]*,(.*)>$")
    string(REPLACE "," ";" inner "${CMAKE_MATCH_2}")
  elseif(item MATCHES "^\\$<\\$<.*>:([^<>]*)>$")
    set(inner "${CMAKE_MATCH_1}")
  elseif(item MATCHES "\\$<" OR item MATCHES "^::@")
    # Dropped; "::@(id)" and "::@" bracket the links that another
    # directory's target_link_libraries added.
    set(${out} "" PARENT_SCOPE)
    return()
  else()
    set(${out} "${item}" PARENT_SCOPE)
    return()
  endif()
  _tarvo_layering_items("${inner}" parts)
  foreach(p IN LISTS parts)
    _tarvo_layering_unwrap("${p}" r)
    list(APPEND res ${r})
  endforeach()
  set(${out} "${res}" PARENT_SCOPE)
endfunction()

# Every buildsystem target of DIR and of its subdirectories, recursively.
function(_tarvo_layering_walk dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  set_property(GLOBAL APPEND PROPERTY _TARVO_LAYERING_ALL ${targets})
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tarvo_layering_walk("${sub}")
  endforeach()
endfunction()

function(_tarvo_layering_write)
  set_property(GLOBAL PROPERTY _TARVO_LAYERING_ALL "")
  _tarvo_layering_walk("${PROJECT_SOURCE_DIR}")
  get_property(all GLOBAL PROPERTY _TARVO_LAYERING_ALL)

  # The targets that build code, each with its folder.
  set(targets "")
  set(folders "")
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "GLOBAL_TARGET" OR type STREQUAL "UNKNOWN_LIBRARY")
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(srcdir ${t} SOURCE_DIR)
    _tarvo_layering_folder("${srcdir}" folder)
    if(folder STREQUAL "")
      continue()
    endif()
    if(folder MATCHES "[ |#]")
      message(WARNING "layering: the folder \"${folder}\" of target ${t} has a space, '|' or '#' in its name, which the table cannot hold; it is left out")
      continue()
    endif()
    list(APPEND targets ${t})
    set(_folder_of_${t} "${folder}")
    set(_type_of_${t} "${type}")
    list(APPEND folders "${folder}")
    list(APPEND _targets_in_${folder} ${t})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)

  # Each target's direct links to project targets, and its include
  # directories inside the source tree (its own, and those it passes on).
  foreach(t IN LISTS targets)
    set(links "")
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(value ${t} ${prop})
      if(NOT value)
        continue()
      endif()
      _tarvo_layering_items("${value}" items)
      foreach(item IN LISTS items)
        _tarvo_layering_unwrap("${item}" names)
        foreach(name IN LISTS names)
          if(NOT TARGET "${name}")
            continue()
          endif()
          get_target_property(aliased "${name}" ALIASED_TARGET)
          if(aliased)
            set(name "${aliased}")
          endif()
          if(DEFINED _folder_of_${name} AND NOT name STREQUAL t)
            list(APPEND links "${name}")
          endif()
        endforeach()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES links)
    set(_links_of_${t} "${links}")

    foreach(prop INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      set(dirs "")
      get_target_property(value ${t} ${prop})
      if(value)
        _tarvo_layering_items("${value}" items)
        foreach(item IN LISTS items)
          _tarvo_layering_unwrap("${item}" paths)
          foreach(path IN LISTS paths)
            _tarvo_layering_folder("${path}" rel)
            if(NOT rel STREQUAL "" AND NOT rel MATCHES "[ |#]")
              list(APPEND dirs "${rel}")
            endif()
          endforeach()
        endforeach()
      endif()
      set(_${prop}_of_${t} "${dirs}")
    endforeach()
  endforeach()

  # Each target's reach: itself and every target it links, transitively.
  foreach(t IN LISTS targets)
    set(reach ${t})
    set(queue ${t})
    while(queue)
      list(POP_FRONT queue u)
      foreach(v IN LISTS _links_of_${u})
        if(NOT v IN_LIST reach)
          list(APPEND reach ${v})
          list(APPEND queue ${v})
        endif()
      endforeach()
    endwhile()
    set(_reach_of_${t} "${reach}")
  endforeach()

  # Each target's level in the link graph: 0 for one that links no project
  # target, else one above the highest target it links (a cycle of static
  # libraries stops the count after as many rounds as there are targets).
  foreach(t IN LISTS targets)
    set(_level_of_${t} 0)
  endforeach()
  list(LENGTH targets rounds)
  foreach(round RANGE ${rounds})
    set(changed FALSE)
    foreach(t IN LISTS targets)
      foreach(u IN LISTS _links_of_${t})
        math(EXPR above "${_level_of_${u}} + 1")
        if(above GREATER _level_of_${t})
          set(_level_of_${t} ${above})
          set(changed TRUE)
        endif()
      endforeach()
    endforeach()
    if(NOT changed)
      break()
    endif()
  endforeach()

  # Each folder: its rank (the highest level of its libraries, or of its
  # targets if it has no library), its direct edges to other folders, and
  # the folders its targets reach.
  foreach(f IN LISTS folders)
    set(rank -1)
    set(rank_any -1)
    set(edges "")
    set(reached "")
    foreach(t IN LISTS _targets_in_${f})
      if(_level_of_${t} GREATER rank_any)
        set(rank_any ${_level_of_${t}})
      endif()
      if(_type_of_${t} MATCHES "LIBRARY$" AND _level_of_${t} GREATER rank)
        set(rank ${_level_of_${t}})
      endif()
      foreach(u IN LISTS _links_of_${t})
        if(NOT _folder_of_${u} STREQUAL f)
          list(APPEND edges "${_folder_of_${u}}")
        endif()
      endforeach()
      foreach(u IN LISTS _reach_of_${t})
        list(APPEND reached "${_folder_of_${u}}")
      endforeach()
    endforeach()
    if(rank LESS 0)
      set(rank ${rank_any})
    endif()
    list(REMOVE_DUPLICATES edges)
    list(REMOVE_DUPLICATES reached)
    set(_rank_of_${f} ${rank})
    set(_edges_of_${f} "${edges}")
    set(_reached_of_${f} "${reached}")
  endforeach()

  # The folders each folder reaches over the folders' own edges.
  foreach(f IN LISTS folders)
    set(freach "")
    set(queue ${_edges_of_${f}})
    while(queue)
      list(POP_FRONT queue g)
      if(NOT g IN_LIST freach)
        list(APPEND freach "${g}")
        list(APPEND queue ${_edges_of_${g}})
      endif()
    endwhile()
    set(_freach_of_${f} "${freach}")
  endforeach()

  # The table.
  set(out "# The folder layering of ${PROJECT_NAME}, written by cmake/layering.cmake when this tree was\n")
  string(APPEND out "# configured, from the links of the project's targets. check_layers.cmake reads it.\n")
  string(APPEND out "# One line per folder that defines a target (paths relative to the source tree, \".\" its top):\n")
  string(APPEND out "#   folder | folders its files may include from | include directories of its targets\n")
  string(APPEND out "# Comment lines name each folder's targets and each cycle of folders.\n")
  set(cycles_done "")
  foreach(f IN LISTS folders)
    # The folders of f's cycle, if any: those that f reaches and that reach f.
    set(cycle "")
    foreach(g IN LISTS _freach_of_${f})
      if(NOT g STREQUAL f AND f IN_LIST _freach_of_${g})
        list(APPEND cycle "${g}")
      endif()
    endforeach()
    set(allowed "${f}")
    foreach(g IN LISTS _reached_of_${f})
      if(g IN_LIST cycle AND NOT _rank_of_${g} LESS _rank_of_${f})
        continue()
      endif()
      list(APPEND allowed "${g}")
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    list(SORT allowed)

    if(cycle AND NOT f IN_LIST cycles_done)
      set(members ${f} ${cycle})
      list(SORT members)
      list(APPEND cycles_done ${members})
      set(desc "")
      set(against "")
      foreach(m IN LISTS members)
        list(APPEND desc "${m} (rank ${_rank_of_${m}})")
        foreach(t IN LISTS _targets_in_${m})
          foreach(u IN LISTS _links_of_${t})
            set(g "${_folder_of_${u}}")
            if(g IN_LIST members AND NOT g STREQUAL m AND NOT _rank_of_${g} LESS _rank_of_${m})
              list(APPEND against "${t} (${m}) -> ${u} (${g})")
            endif()
          endforeach()
        endforeach()
      endforeach()
      list(JOIN desc ", " desc)
      list(JOIN against ", " against)
      # No ';' in a line of the table: file(STRINGS) would split it.
      string(APPEND out "# cycle: the folders ${desc} link each other's targets, ")
      string(APPEND out "so each may include only from those of them of a lower rank (the level of a folder's highest library ")
      string(APPEND out "in the link graph). The links upward: ${against}\n")
      message(STATUS "Layering: the folders ${desc} form a cycle through the links ${against}")
    endif()

    set(incdirs "")
    foreach(t IN LISTS _targets_in_${f})
      list(APPEND incdirs ${_INCLUDE_DIRECTORIES_of_${t}} ${_INTERFACE_INCLUDE_DIRECTORIES_of_${t}})
      foreach(u IN LISTS _reach_of_${t})
        list(APPEND incdirs ${_INTERFACE_INCLUDE_DIRECTORIES_of_${u}})
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES incdirs)

    list(JOIN _targets_in_${f} " " tnames)
    list(JOIN allowed " " allowed)
    list(JOIN incdirs " " incdirs)
    string(APPEND out "# ${f}: ${tnames}\n")
    string(APPEND out "${f} | ${allowed} | ${incdirs}\n")
  endforeach()

  set(old "")
  if(EXISTS "${TARVO_LAYERING_TABLE}")
    file(READ "${TARVO_LAYERING_TABLE}" old)
  endif()
  if(NOT old STREQUAL out)
    file(WRITE "${TARVO_LAYERING_TABLE}" "${out}")
  endif()
endfunction()

# Written when the top directory has been processed, after the calls that
# other files deferred to then (they may still link targets).
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tarvo_layering_write)

# The tests: the real tree against its table, and the checker on two tiny
# fixture trees with hand-written tables, one with an include upward (the
# checker must fail and name it) and one with includes downward only.
set(_tarvo_layering_fixtures ${_tarvo_layering_cmake_dir}/tests/layering)
add_test(NAME layering
  COMMAND ${CMAKE_COMMAND} -DTABLE=${TARVO_LAYERING_TABLE} -DROOT=${PROJECT_SOURCE_DIR}
          -DSKIP=${CMAKE_BINARY_DIR} -P ${_tarvo_layering_cmake_dir}/check_layers.cmake)
add_test(NAME layering_catches_upward
  COMMAND ${CMAKE_COMMAND} -DTABLE=${_tarvo_layering_fixtures}/upward/layering.txt
          -DROOT=${_tarvo_layering_fixtures}/upward -P ${_tarvo_layering_cmake_dir}/check_layers.cmake)
add_test(NAME layering_passes_downward
  COMMAND ${CMAKE_COMMAND} -DTABLE=${_tarvo_layering_fixtures}/downward/layering.txt
          -DROOT=${_tarvo_layering_fixtures}/downward -P ${_tarvo_layering_cmake_dir}/check_layers.cmake)
# The upward case passes only when the checker stops with an error (the
# "CMake Error" of message(FATAL_ERROR), printed after the violations) that
# counts one violation, after naming the file, the line and the include.
set_tests_properties(layering_catches_upward PROPERTIES
  PASS_REGULAR_EXPRESSION "low/low\\.cpp:3: #include \"high/high\\.h\" reaches high, .*CMake Error.*layering: 1 of 3 includes ")
set_tests_properties(layering_passes_downward PROPERTIES
  PASS_REGULAR_EXPRESSION "layering: 3 files, 4 includes checked")
