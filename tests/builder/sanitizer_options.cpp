// SPDX-License-Identifier: MIT
// Tests of allocation failure ask for more memory than any heap has; under
// AddressSanitizer the allocator must then answer null (as it does without
// the sanitizer) instead of stopping the test. The sanitizer reads these
// defaults at start-up; without it they are never called.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
