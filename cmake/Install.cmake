# SPDX-License-Identifier: MIT
# How an install finds itself again, from any prefix.
#
# A system prefix (one whose libdir the linker searches anyway, as /usr's is
# on Debian) needs no RUNPATH, and a package must not carry one. Under any
# other prefix every installed binary, library and plug-in gets a RUNPATH
# relative to itself ($ORIGIN), so a moved installation keeps working.
#
# What was installed is listed in <build>/install_manifest.txt; the
# `uninstall` target (or `cmake -P <build>/owpg_uninstall.cmake`) removes
# exactly those files.

# The folder the filter module is installed in, below the libdir. Hosts
# look for it there, relative to themselves first.
set(OWPG_FILTER_SUBDIR pixwright/filters)

set(OWPG_IMPLICIT_LINK_DIRS ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES}
    ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
list(FIND OWPG_IMPLICIT_LINK_DIRS "${CMAKE_INSTALL_FULL_LIBDIR}" owpg_libdir_index)
if(owpg_libdir_index EQUAL -1)
  set(OWPG_SYSTEM_LIBDIR OFF)
else()
  set(OWPG_SYSTEM_LIBDIR ON)
endif()

# owpg_install_rpath(<target> <destination> [COMPONENT <component>]): the
# RUNPATH an installed <target> in <destination> (relative to the prefix,
# or absolute) needs to find the libraries in the libdir; call it after
# the target's install(TARGETS), with the same component.
#
# The RUNPATHs are ours, not CMake's: CMake pads a build-tree RUNPATH with
# empty entries, room to rewrite it in place on install, and the dynamic
# loader reads an empty entry as the current folder. So the build tree's
# RUNPATH is linked as the folders of the project's shared libraries the
# target links, padded with slashes (which the loader drops) to the length
# the installed one needs, and the install rewrites it, or removes it under
# a system prefix. A target that links none of them has no RUNPATH.
function(owpg_install_rpath target destination)
  cmake_parse_arguments(ARG "" "COMPONENT" "" ${ARGN})
  set(rpath "")
  if(NOT OWPG_SYSTEM_LIBDIR)
    set(absolute "${destination}")
    if(NOT IS_ABSOLUTE "${absolute}")
      set(absolute "${CMAKE_INSTALL_PREFIX}/${absolute}")
    endif()
    file(RELATIVE_PATH to_libdir "${absolute}" "${CMAKE_INSTALL_FULL_LIBDIR}")
    string(REGEX REPLACE "/$" "" to_libdir "${to_libdir}")
    if(to_libdir STREQUAL "")
      set(rpath "$ORIGIN")
    else()
      set(rpath "$ORIGIN/${to_libdir}")
    endif()
  endif()
  set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "")
  # The target's links are complete at the end of its folder (a deferred
  # call reads variables when it runs, so the values are written into it).
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _owpg_link_rpath [[${target}]]
                 [[${destination}]] [[${rpath}]] [[${ARG_COMPONENT}]])")
endfunction()

# The folders of the project's shared libraries that <target> links,
# through static, object and interface libraries too.
function(_owpg_shared_folders target out)
  set(folders "")
  set(seen ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_LIBRARY:feature,name> and $<LINK_ONLY:name> name a target too.
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[^,]*,(.*)>$" "\\1" link "${link}")
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT TARGET ${link} OR link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(link_type ${link} TYPE)
      if(link_type STREQUAL "SHARED_LIBRARY")
        get_target_property(folder ${link} LIBRARY_OUTPUT_DIRECTORY)
        if(NOT folder)
          get_target_property(folder ${link} BINARY_DIR)
        endif()
        # It finds its own libraries through its own RUNPATH.
        list(APPEND folders ${folder})
      else()
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(_owpg_link_rpath target destination rpath component)
  _owpg_shared_folders(${target} folders)
  if(NOT folders)
    return()
  endif()
  list(JOIN folders ":" build_rpath)
  string(LENGTH "${rpath}" wanted)
  string(LENGTH "${build_rpath}" have)
  while(have LESS wanted)
    string(APPEND build_rpath "/")
    math(EXPR have "${have} + 1")
  endwhile()
  target_link_options(${target} PRIVATE "LINKER:-rpath,${build_rpath}")
  if(IS_ABSOLUTE "${destination}")
    set(file "\$ENV{DESTDIR}${destination}/$<TARGET_FILE_NAME:${target}>")
  else()
    set(file "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>")
  endif()
  if(rpath STREQUAL "")
    set(code "file(RPATH_REMOVE FILE \"${file}\")")
  else()
    string(REPLACE "$" "\\$" escaped "${rpath}")
    set(code "file(RPATH_CHANGE FILE \"${file}\" OLD_RPATH \"${build_rpath}\" NEW_RPATH \"${escaped}\")")
  endif()
  if(component STREQUAL "")
    install(CODE "${code}")
  else()
    install(CODE "${code}" COMPONENT ${component})
  endif()
endfunction()

# Written at the end of the configure, when the plug-ins' folders are known.
set(OWPG_UNINSTALL_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in)
function(_owpg_write_uninstall)
  configure_file(${OWPG_UNINSTALL_TEMPLATE} ${PROJECT_BINARY_DIR}/owpg_uninstall.cmake @ONLY)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _owpg_write_uninstall)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/owpg_uninstall.cmake
  COMMENT "Removing the files of install_manifest.txt")
