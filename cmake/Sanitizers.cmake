# SPDX-License-Identifier: MIT
# AddressSanitizer and UndefinedBehaviorSanitizer, halting on the first error.
if(OWPG_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # GCC's flow analysis sees through the sanitizers' instrumentation poorly and
  # reports uninitialised values inside the standard library (std::regex's
  # std::function states) that the plain builds do not; those builds keep the
  # warning, so nothing goes unchecked.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# System programs that load our instrumented plug-ins (gdk-pixbuf's cache
# writer and thumbnailer) need the sanitizer runtimes preloaded, ahead of
# everything else; leaks of those programs are not ours to report.
set(OWPG_SYSTEM_PROGRAM_ENV "")
if(OWPG_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE owpg_asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                  OUTPUT_VARIABLE owpg_ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(OWPG_SYSTEM_PROGRAM_ENV "LD_PRELOAD=${owpg_asan}:${owpg_ubsan}" "ASAN_OPTIONS=detect_leaks=0")
endif()
