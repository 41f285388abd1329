# SPDX-License-Identifier: MIT
# Warnings on everywhere; the build stays clean of them.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
                    -Wcast-align -Wformat=2 -Wimplicit-fallthrough)
# Every CI stage builds with OWPG_WERROR=ON, so a warning fails it.
if(OWPG_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-psabi)
endif()
