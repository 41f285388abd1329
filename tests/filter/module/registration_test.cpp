// SPDX-License-Identifier: MIT
#include "filter/boundary/registration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "filter/stream/vmem_stream.h"
#include "tests/support/wpg_builder.h"

namespace {

using wpgtest::Bytes;

// What the host's registration function was called with.
struct Call {
  std::uint32_t formatId;
  std::uint32_t signatureLength;
  std::int32_t value;
  Bytes signature;  // with its terminator
  std::string extension, filter, name;
};

std::vector<Call> calls;
glib::FilterEntry entries[4];

glib::FilterEntry* registerFormat(std::uint32_t formatId, std::uint32_t signatureLength,
                                  std::int32_t value, const std::uint8_t* signature,
                                  const char* extension, const char* dialogFilter,
                                  const char* shortName) {
  calls.push_back({formatId, signatureLength, value,
                   Bytes(signature, signature + signatureLength + 1), extension, dialogFilter,
                   shortName});
  return &entries[calls.size() - 1];
}

glib::FilterEntry* refuseEntry(std::uint32_t, std::uint32_t, std::int32_t, const std::uint8_t*,
                               const char*, const char*, const char*) {
  return nullptr;
}

class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    std::memset(static_cast<void*>(entries), 0, sizeof entries);
    list.growStep = 4;
    registration.registerFormat = registerFormat;
    registration.filterList = &list;
    registration.hostWord8 = 0xDEADBEEF;
  }
  void TearDown() override { std::free(static_cast<void*>(list.items)); }

  glib::HostPointerList list;
  glib::FilterRegistration registration;
};

TEST_F(Registration, SelectorZeroRegistersOneEntry) {
  EXPECT_EQ(GetFilterInfo(0, &registration), glib::RCOK);
  EXPECT_EQ(registration.hostWord8, 0x703u);
  ASSERT_EQ(calls.size(), 1u);
  const Call& c = calls[0];
  EXPECT_EQ(c.formatId, 0x80575047u);
  EXPECT_EQ(c.signatureLength, 4u);
  EXPECT_EQ(c.value, -1);
  EXPECT_EQ(c.signature, (Bytes{0xFF, 0x57, 0x50, 0x43, 0x00}));
  EXPECT_EQ(c.extension, "wpg");
  EXPECT_EQ(c.filter, "|WPG - WordPerfect Graphics|*.wpg");
  EXPECT_EQ(c.name, "owpg");
  ASSERT_EQ(list.count, 1u);
  EXPECT_EQ(list.items[0], &entries[0]);
  EXPECT_EQ(entries[0].checkFormat, &CheckImageFormat2);
}

TEST_F(Registration, EveryCallRegistersAgain) {
  GetFilterInfo(0, &registration);
  GetFilterInfo(0, &registration);
  EXPECT_EQ(calls.size(), 2u);
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(list.items[1], &entries[1]);
  EXPECT_EQ(entries[1].checkFormat, &CheckImageFormat2);
}

TEST_F(Registration, OtherSelectorsTouchNothing) {
  EXPECT_EQ(GetFilterInfo(1, &registration), glib::RCOK);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(registration.hostWord8, 0xDEADBEEFu);
  EXPECT_EQ(list.count, 0u);
}

TEST_F(Registration, AHostThatMakesNoEntryGetsNothingWrittenThroughIt) {
  registration.registerFormat = refuseEntry;
  EXPECT_EQ(GetFilterInfo(0, &registration), glib::RCOK);
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(GetFilterInfo(0, nullptr), glib::RCOK);
}

// A host stream whose seek fails from a given position on.
class FailingSeek : public VMemStream {
 public:
  FailingSeek(std::uint8_t* block, std::uint32_t size, std::int32_t failFrom)
      : VMemStream(block, size), failFrom_(failFrom) {}
  bool seek(std::int32_t offset, int origin) override {
    if (origin == kFromStart && offset >= failFrom_) return false;
    return VMemStream::seek(offset, origin);
  }

 private:
  std::int32_t failFrom_;
};

Bytes signatureAt(std::size_t offset, std::size_t total) {
  Bytes b(total, 0x20);
  const std::uint8_t sig[4] = {0xFF, 0x57, 0x50, 0x43};
  for (std::size_t i = 0; i < 4 && offset + i < total; ++i) b[offset + i] = sig[i];
  return b;
}

TEST(CheckImageFormat2, FindsTheSignatureOnlyInTheWindow) {
  struct Case {
    const char* what;
    Bytes data;
    glib::ResultCode expected;
  };
  const Case cases[] = {
      {"at 0", signatureAt(0, 16), glib::RCOK},
      {"last window position", signatureAt(3071, 3075), glib::RCOK},
      {"just past the window", signatureAt(3072, 3076), glib::NSUP},
      {"empty", {}, glib::NSUP},
      {"three bytes", {0xFF, 0x57, 0x50}, glib::NSUP},
      {"cut at the end", signatureAt(97, 100), glib::NSUP},
      {"false start then signature",
       [] {
         Bytes b = signatureAt(10, 20);
         b[0] = 0xFF, b[1] = 0x57, b[2] = 0x50;
         return b;
       }(),
       glib::RCOK},
      {"no signature", Bytes(5000, 0xFF), glib::NSUP},
  };
  for (const Case& c : cases) {
    Bytes copy = c.data;
    VMemStream s(copy.data(), static_cast<std::uint32_t>(copy.size()));
    EXPECT_EQ(CheckImageFormat2(&s), c.expected) << c.what;
  }
}

TEST(CheckImageFormat2, AFailingSeekIsBadAndTheStreamIsNotRepositioned) {
  Bytes data = signatureAt(50, 64);
  FailingSeek failing(data.data(), 64, 20);
  EXPECT_EQ(CheckImageFormat2(&failing), glib::BADI);

  VMemStream found(data.data(), 64);
  EXPECT_EQ(CheckImageFormat2(&found), glib::RCOK);
  EXPECT_EQ(found.tell(), 54u);  // where the matching read ended
}

}  // namespace
