// SPDX-License-Identifier: MIT
// The shared MIME type as GIO (and so every GTK program and file manager)
// applies it, from the build tree's database ahead of the system's: WPG
// pictures are application/x-wpg by their bytes alone, while documents of
// the same family with the same signature stay documents.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/host/fixtures.h"
#include "tests/host/pixbuf/build_tree_environment.h"

namespace {

std::string typeOf(const wpgtest::Bytes& bytes, const char* name = nullptr) {
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(name, bytes.data(), bytes.size(), &uncertain);
  std::string out = type;
  g_free(type);
  return out;
}

TEST(MimeType, TellsPicturesFromDocumentsByTheirPrefix) {
  wpgtest::Bytes document = hosttest::cornerSquares();
  document[9] = 10;  // the file type of a document
  struct Case {
    const char* name;
    wpgtest::Bytes bytes;
    const char* type;
  };
  for (const Case& c :
       {Case{"version 1", hosttest::cornerSquares(1), "application/x-wpg"},
        Case{"version 2", hosttest::cornerSquares(2), "application/x-wpg"},
        Case{"a document", document, "application/vnd.wordperfect"},
        Case{"version 3", hosttest::cornerSquares(3), "application/vnd.wordperfect"},
        Case{"in a compound document", hosttest::insideCompoundDocument(hosttest::cornerSquares(2)),
             "application/x-wpg"},
        Case{"a document in a compound document", hosttest::insideCompoundDocument(document),
             "application/x-ole-storage"}}) {
    EXPECT_EQ(typeOf(c.bytes), c.type) << c.name;
  }
}

TEST(MimeType, KeepsTheOldNameAsAnAliasAndTheExtension) {
  gchar* unaliased = g_content_type_from_mime_type("image/x-wpg");
  EXPECT_STREQ(unaliased, "application/x-wpg");
  g_free(unaliased);
  EXPECT_EQ(typeOf({}, "picture.wpg"), "application/x-wpg");
}

}  // namespace
