// SPDX-License-Identifier: MIT
// Qt 5.15's offscreen platform plug-in never frees the screen it makes
// (QScreen and its platform objects), which LeakSanitizer reports at exit
// of any Qt 5 program; Qt 6 frees it. Nothing of ours is suppressed.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libqoffscreen.so\n";
}
