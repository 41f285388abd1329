# SPDX-License-Identifier: MIT
# Layers the build enforces: every folder is one library, and the headers of
# a folder can be included only by targets that link its library.
#
# How it works: no target has the source tree on its include path. Each
# library instead stages the headers of its own folder (not those of its
# subfolders) as symbolic links under
#   <build>/include-roots/<target>/<folder>/<header>
# and that root is the library's PUBLIC include directory (INTERFACE for a
# header-only library). `#include "filter/wpg1/wpg1.h"` therefore resolves
# only in a target that links owpg_filter_wpg1, directly or through a PUBLIC
# dependency; anywhere else the compiler does not find the file. A folder
# that includes a folder it does not link fails to compile, and linking back
# up to close a cycle fails owpg_check_layers() at the end of the configure.
#
# A new folder declares itself in its own CMakeLists.txt:
#   owpg_add_library(<target> STATIC|SHARED|OBJECT|INTERFACE [sources...])
#   target_link_libraries(<target> PUBLIC <libraries its headers include>
#                                  PRIVATE <libraries only its sources include>)
# and the parent folder adds it with add_subdirectory(). Executables and test
# programs that include headers of their own folder call
#   owpg_stage_headers(<target> PRIVATE)
# (owpg_add_test and the benchmark and fuzz helpers already do).

set(OWPG_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include-roots)
set_property(GLOBAL PROPERTY OWPG_LAYERED_TARGETS "")

# owpg_stage_headers(<target> <PUBLIC|PRIVATE|INTERFACE> [FOLDER <folder>] [HEADERS <paths>...])
# Stages the headers of FOLDER (relative to the top of the tree; the current
# folder by default), or exactly the listed HEADERS (paths from the top), into
# the target's include root.
function(owpg_stage_headers target scope)
  cmake_parse_arguments(ARG "" "FOLDER" "HEADERS" ${ARGN})
  if(ARG_HEADERS)
    set(headers ${ARG_HEADERS})
  else()
    if(ARG_FOLDER)
      set(folder ${ARG_FOLDER})
    else()
      file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    # A new header re-runs the configure, which stages it.
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    set(headers ${found})
  endif()
  set(root ${OWPG_INCLUDE_ROOTS}/${target})
  foreach(header IN LISTS headers)
    get_filename_component(dir ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    if(NOT IS_SYMLINK ${root}/${header})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${root})
  target_include_directories(${target} ${scope} ${root})
endfunction()

# owpg_add_library(<target> <type> [sources...]): the library of the current
# folder, with the folder's headers staged as its public include root.
function(owpg_add_library target type)
  add_library(${target} ${type} ${ARGN})
  if(type STREQUAL "INTERFACE")
    owpg_stage_headers(${target} INTERFACE)
  else()
    owpg_stage_headers(${target} PUBLIC)
  endif()
  set_property(GLOBAL APPEND PROPERTY OWPG_LAYERED_TARGETS ${target})
endfunction()

# Fails the configure when the libraries declared with owpg_add_library link
# one another in a cycle (CMake itself accepts cycles of static libraries).
function(owpg_check_layers)
  get_property(targets GLOBAL PROPERTY OWPG_LAYERED_TARGETS)
  foreach(target IN LISTS targets)
    _owpg_walk_links(${target} "${target}")
  endforeach()
endfunction()

function(_owpg_walk_links target path)
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  list(REMOVE_DUPLICATES links)
  get_property(layered GLOBAL PROPERTY OWPG_LAYERED_TARGETS)
  foreach(link IN LISTS links)
    if(NOT link IN_LIST layered)
      continue()
    endif()
    if(link IN_LIST path)
      string(REPLACE ";" " -> " shown "${path};${link}")
      message(FATAL_ERROR "Folder libraries link in a cycle: ${shown}")
    endif()
    _owpg_walk_links(${link} "${path};${link}")
  endforeach()
endfunction()
