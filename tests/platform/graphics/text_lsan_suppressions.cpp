// Leak checking of the text tests: fontconfig keeps a few blocks from
// parsing its configuration files that it never frees nor points to again.
// That is the system library's, once per process; suppress it so that a
// leak of ours still fails the run.
#if defined(__SANITIZE_ADDRESS__)
#define TEXT_TESTS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEXT_TESTS_ASAN 1
#endif
#endif

#if defined(TEXT_TESTS_ASAN)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
