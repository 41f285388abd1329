// SPDX-License-Identifier: MIT
// The sanitizer reads these defaults at start-up; without it they are never
// called.
// - allocator_may_return_null: tests of allocation failure ask for more
//   memory than any heap has; the allocator must then answer null (as it
//   does without the sanitizer) instead of stopping the test.
// - intercept_tls_get_addr=0: GCC 12's LeakSanitizer misreads the dynamic
//   TLS blocks glibc 2.36 hands out once a process has loaded enough modules
//   with thread-local data (the Qt plug-in tests load Qt's, the plug-in's and
//   the filter's) and its tracer crashes at exit. Leaving those blocks
//   untracked can only add reports, never hide a leak.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "allocator_may_return_null=1:intercept_tls_get_addr=0";
}
