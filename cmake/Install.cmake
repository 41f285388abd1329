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

# owpg_install_rpath(<target> <destination>): the RUNPATH an installed
# <target> in <destination> (relative to the prefix, or absolute) needs to
# find the libraries in the libdir.
function(owpg_install_rpath target destination)
  if(OWPG_SYSTEM_LIBDIR)
    set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH OFF INSTALL_RPATH "")
    return()
  endif()
  if(NOT IS_ABSOLUTE "${destination}")
    set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  file(RELATIVE_PATH to_libdir "${destination}" "${CMAKE_INSTALL_FULL_LIBDIR}")
  string(REGEX REPLACE "/$" "" to_libdir "${to_libdir}")
  if(to_libdir STREQUAL "")
    set(rpath "$ORIGIN")
  else()
    set(rpath "$ORIGIN/${to_libdir}")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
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
