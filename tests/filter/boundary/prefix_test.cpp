// SPDX-License-Identifier: MIT
#include "filter/boundary/prefix.h"

#include <gtest/gtest.h>

#include "filter/stream/vmem_stream.h"
#include "tests/support/wpg_builder.h"

namespace {

using glib::PrefixCheck;
using wpgtest::Bytes;

struct Case {
  const char* what;
  Bytes data;
  bool found;
  std::uint32_t signatureAt;  // when found
  PrefixCheck check;
  std::uint32_t positionAfter;  // when the check reached the data
};

Bytes junk(std::size_t n) {
  Bytes b;
  for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i % 0xF0));
  return b;
}

Bytes join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Prefix, SearchCheckAndPosition) {
  const Bytes records(32, 0x10);
  const Case cases[] = {
      {"at 0", join(wpgtest::prefix(1, 0), records), true, 0, PrefixCheck::Ok, 16},
      {"after junk", join(join(junk(200), wpgtest::prefix(2, 0)), records), true, 200,
       PrefixCheck::Ok, 216},
      {"longer data offset", join(wpgtest::prefix(1, 0, 40), records), true, 0, PrefixCheck::Ok,
       40},
      {"false start",
       join(Bytes{0xFF, 0x57, 0x50, 0, 0, 0, 0, 0, 0, 0}, join(wpgtest::prefix(1, 0), records)),
       true, 10, PrefixCheck::Ok, 26},
      {"last window position, cut short", join(junk(3071), Bytes{0xFF, 0x57, 0x50, 0x43, 16, 0}),
       true, 3071, PrefixCheck::Bad, 0},
      {"last window position, whole", join(junk(3071), wpgtest::prefix(1, 0)), true, 3071,
       PrefixCheck::Ok, 3087},
      {"past the window", join(junk(3072), wpgtest::prefix(1, 0)), false, 0, PrefixCheck::Bad, 0},
      {"file type 21", join(wpgtest::prefix(1, 0, 16, 0, 21), records), true, 0, PrefixCheck::Bad,
       0},
      {"encrypted, version 9", join(wpgtest::prefix(9, 0, 16, 1), records), true, 0,
       PrefixCheck::Encrypted, 0},
      {"encrypted, data out of reach", join(wpgtest::prefix(1, 0, 5000, 0x1234), records), true, 0,
       PrefixCheck::Encrypted, 0},
      {"version 3", join(wpgtest::prefix(3, 1), records), true, 0, PrefixCheck::UnsupportedVersion,
       16},
      // Reached as in a file: the interpreter then finds no records.
      {"data beyond the end", join(wpgtest::prefix(1, 0, 49), records), true, 0, PrefixCheck::Ok,
       49},
      {"data exactly at the end", join(wpgtest::prefix(1, 0, 48), records), true, 0,
       PrefixCheck::Ok, 48},
      {"offset wraps negative", join(wpgtest::prefix(1, 0, 0x80000000u), records), true, 0,
       PrefixCheck::Bad, 0},
      // Wrapping in 32 bits would put the records before the prefix.
      {"offset wraps to the start",
       join(junk(16), join(wpgtest::prefix(1, 0, 0xFFFFFFF0u), records)), true, 16,
       PrefixCheck::Bad, 0},
  };
  for (const Case& c : cases) {
    Bytes copy = c.data;
    VMemStream s(copy.data(), static_cast<std::uint32_t>(copy.size()));
    s.seek(5, 0);  // the search counts from the start, wherever the stream stood
    ASSERT_EQ(glib::findSignature(&s), c.found) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(s.tell(), c.signatureAt) << c.what;
    glib::WPGPrefix prefix;
    EXPECT_EQ(glib::checkPrefix(&s, prefix), c.check) << c.what;
    if (c.check == PrefixCheck::Ok || c.check == PrefixCheck::UnsupportedVersion) {
      EXPECT_EQ(s.tell(), c.positionAfter) << c.what;
    }
  }
}

TEST(Prefix, FieldsAreTakenFromTheBlock) {
  Bytes data = wpgtest::prefix(2, 7, 16, 0, 22);
  data[8] = 0x33;  // product type: not tested
  VMemStream s(data.data(), static_cast<std::uint32_t>(data.size()));
  ASSERT_TRUE(glib::findSignature(&s));
  glib::WPGPrefix prefix;
  EXPECT_EQ(glib::checkPrefix(&s, prefix), PrefixCheck::Ok);
  EXPECT_EQ(prefix.signature, glib::kWpgSignature);
  EXPECT_EQ(prefix.dataOffset, 16u);
  EXPECT_EQ(prefix.productType, 0x33);
  EXPECT_EQ(prefix.fileType, 22);
  EXPECT_EQ(prefix.majorVersion, 2);
  EXPECT_EQ(prefix.minorVersion, 7);
  EXPECT_EQ(prefix.encryptionKey, 0);
}

TEST(Prefix, SearchEndsOnAFailingSeek) {
  // A stream whose seeks fail past its first ten bytes, though its size
  // claims more: the search stops at the first failing seek.
  class Liar : public VMemStream {
   public:
    using VMemStream::VMemStream;
    std::uint32_t size() override { return 100; }
    bool seek(std::int32_t offset, int origin) override {
      return (origin != 0 || offset <= 10) && VMemStream::seek(offset, origin);
    }
  };
  Bytes data(10, 0);
  Liar s(data.data(), 10);
  EXPECT_EQ(glib::searchSignature(&s), glib::SignatureSearch::SeekFailed);
  EXPECT_FALSE(glib::findSignature(&s));
}

}  // namespace
