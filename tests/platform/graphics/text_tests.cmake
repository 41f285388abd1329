# SPDX-License-Identifier: MIT
# text: families, fonts, string formats, layout and glyph outlines
owpg_add_test(text_font_test SOURCES text_font_test.cpp text_lsan_suppressions.cpp LIBS owpg_platform)
owpg_add_test(text_layout_test SOURCES text_layout_test.cpp text_lsan_suppressions.cpp LIBS owpg_platform PkgConfig::FONTCONFIG)
owpg_add_test(text_path_test SOURCES text_path_test.cpp text_lsan_suppressions.cpp LIBS owpg_platform)
