// SPDX-License-Identifier: MIT
// Leak checking of tests that use fonts: fontconfig keeps a few blocks from
// parsing its configuration that it never frees nor points to again. The
// platform loads the configuration with the leak checker paused; a test
// that reaches fontconfig first (through its own query, say) loads it
// here, so those blocks, and only those, are not counted. A leak of ours
// allocated through any other fontconfig call still fails the run.
#if defined(__SANITIZE_ADDRESS__)
#define TEXT_TESTS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEXT_TESTS_ASAN 1
#endif
#endif

#if defined(TEXT_TESTS_ASAN)
extern "C" const char* __lsan_default_suppressions() { return "leak:FcInitLoadConfigAndFonts\n"; }
#endif
