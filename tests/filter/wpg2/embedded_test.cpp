// SPDX-License-Identifier: MIT
// Embedded pictures: object capsules queue descriptors, object images hand
// their bytes to the host's decoder (or, for version-2 data, to a loader of
// their own) and draw the result into the capsule's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filter/draw/raster_image.h"
#include "filter/gen/limits.h"
#include "filter/wpg2/embedded_picture.h"
#include "tests/filter/wpg2/wpg2_fixture.h"

namespace {

using namespace wpg2test;

constexpr std::uint8_t kCapsule = glib::WPG2::kObjectCapsule;
constexpr std::uint8_t kImage = glib::WPG2::kObjectImage;
constexpr std::uint8_t kPcx = 19;
constexpr std::uint8_t kDxf = 9;
constexpr std::uint8_t kWpg2Data = 2;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;

// Answers every call with a copy of its picture (or nothing) and notes the calls.
class FakeDecoder : public glib::PictureDecoder {
 public:
  struct Call {
    std::uint32_t formatId;
    Bytes data;
  };

  // A width x height picture, its top half top, its bottom half bottom.
  void answer(int w, int h, std::uint32_t top, std::uint32_t bottom) {
    width_ = w;
    height_ = h;
    pixels_.assign(static_cast<std::size_t>(w) * h, bottom);
    std::fill(pixels_.begin(), pixels_.begin() + static_cast<std::size_t>(w) * (h / 2), top);
  }

  glib::RasterImage* decode(const std::uint8_t* data, std::uint32_t size, std::uint32_t formatId,
                            std::uint32_t, std::uint32_t) override {
    calls.push_back({formatId, Bytes(data, data + size)});
    if (pixels_.empty()) return nullptr;
    auto* image = new glib::RasterImage;
    image->attachPixels(pixels_.data(), width_, height_, true);
    return image;
  }

  std::vector<Call> calls;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

Bytes capsule(Point first, Point second, std::initializer_list<std::uint8_t> codes,
              int count = -1) {
  Bytes d = cat({flagsOnly(0), points({first, second})});
  wpgtest::u16(d, static_cast<std::uint16_t>(count < 0 ? codes.size() : count));
  for (std::uint8_t code : codes) {
    wpgtest::u8(d, code);
    wpgtest::zeros(d, 7);
  }
  return d;
}

Bytes objectImage(const Bytes& picture) {
  Bytes d;
  wpgtest::u16(d, 0);  // a value the image does not use
  wpgtest::bytes(d, picture);
  return d;
}

bool has(const std::string& op, const std::string& part) {
  return op.find(part) != std::string::npos;
}

TEST(ObjectImage, EachImageTakesTheOldestDescriptorsFormat) {
  Picture f;
  f.rec(kCapsule, capsule({0, 0}, {100, 50}, {kPcx, kDxf}));
  f.rec(kImage, objectImage({'p', 'c', 'x'}));
  f.rec(kImage, objectImage({'d', 'x', 'f', '!'}));
  f.rec(kImage, objectImage({'x'}));  // no descriptor left
  FakeDecoder decoder;
  wpgtest::HostFixture host;
  host.setDecoder(&decoder);
  auto l = load(f.bytes(), nullptr, 0, host.context());
  ASSERT_TRUE(l->ok);
  ASSERT_EQ(decoder.calls.size(), 2u);
  EXPECT_EQ(decoder.calls[0].formatId, 0x00504358u);
  EXPECT_EQ(decoder.calls[0].data, (Bytes{'p', 'c', 'x'}));
  EXPECT_EQ(decoder.calls[1].formatId, 0x80445846u);
  EXPECT_EQ(decoder.calls[1].data, (Bytes{'d', 'x', 'f', '!'}));
}

TEST(ObjectImage, InThirtyTwoBitPrecisionValuesAndDescriptorsAreWider) {
  wpgtest::Wpg2File head;
  head.start(1200, 1200, 0, 0, 100, 100, 1);
  Picture f(head);
  Bytes capsule32 = flagsOnly(0);
  for (std::int16_t v : {0, 0, 100, 50}) {  // each coordinate: fraction, then whole
    wpgtest::u16(capsule32, 0x8000);
    wpgtest::i16(capsule32, v);
  }
  wpgtest::u16(capsule32, 2);
  for (std::uint8_t code : {kPcx, kDxf}) {
    wpgtest::u8(capsule32, code);
    wpgtest::zeros(capsule32, 7 + 4);
  }
  f.rec(kCapsule, capsule32);
  f.rec(kImage, {0, 0, 0, 0, 'p'});
  f.rec(kImage, {0, 0, 0, 0, 'd'});
  FakeDecoder decoder;
  decoder.answer(2, 2, kRed, kRed);
  wpgtest::HostFixture host;
  host.setDecoder(&decoder);
  auto l = load(f.bytes(), nullptr, 0, host.context());
  ASSERT_TRUE(l->ok);
  ASSERT_EQ(decoder.calls.size(), 2u);
  EXPECT_EQ(decoder.calls[0].formatId, 0x00504358u);
  EXPECT_EQ(decoder.calls[0].data, Bytes{'p'});
  EXPECT_EQ(decoder.calls[1].formatId, 0x80445846u);
  EXPECT_EQ(decoder.calls[1].data, Bytes{'d'});
  const auto images = l->ops("drawImage");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_TRUE(has(images[0], "dest=[0 50 100 -50]")) << images[0];
}

TEST(ObjectImage, FormatCodesSelectTheHostsIdentifiers) {
  const std::pair<std::uint8_t, std::uint32_t> table[] = {
      {9, 0x80445846},  {13, 0x80485047}, {14, 0x00494D47}, {16, 0x004D5350}, {19, 0x00504358},
      {21, 0x80504354}, {25, 0x80455053}, {28, 0x20544741}, {31, 0x80574D46}, {32, 0x0058424D},
      {0, 0xFFFFFFFF},  {1, 0xFFFFFFFF},  {20, 0xFFFFFFFF}, {255, 0xFFFFFFFF}};
  for (const auto& [code, id] : table)
    EXPECT_EQ(glib::embeddedFormatId(code), id) << "code " << int{code};
}

TEST(ObjectImage, IsScaledIntoTheCapsuleBoxUpright) {
  Picture f;
  f.background(kWhite, 0, 0, 100, 100);
  f.rec(kCapsule, capsule({0, 0}, {100, 50}, {kPcx}));
  f.rec(kImage, objectImage({1, 2, 3}));
  FakeDecoder decoder;
  decoder.answer(200, 100, kRed, kBlue);
  wpgtest::HostFixture host;
  host.setDecoder(&decoder);
  auto l = load(f.bytes(), nullptr, 0, host.context());
  ASSERT_TRUE(l->ok);
  const auto images = l->ops("drawImage");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_TRUE(has(images[0], "bitmap(200x100")) << images[0];
  EXPECT_TRUE(has(images[0], "src=[0 0 200 100]")) << images[0];
  EXPECT_TRUE(has(images[0], "dest=[0 50 100 -50]")) << images[0];

  // The box is the lower half of the picture; the image's top row is at its top.
  const auto px = l->render(100, 100);
  ASSERT_EQ(px.size(), 100u * 100u);
  EXPECT_TRUE(near(at(px, 100, 50, 25), kWhite)) << hex(at(px, 100, 50, 25));
  EXPECT_TRUE(near(at(px, 100, 50, 60), kRed)) << hex(at(px, 100, 50, 60));
  EXPECT_TRUE(near(at(px, 100, 50, 90), kBlue)) << hex(at(px, 100, 50, 90));
}

struct NothingDrawnCase {
  const char* name;
  Bytes capsuleData;  // empty: no capsule record
  std::vector<Bytes> imageData;
  bool decoderAnswers;
  bool withDecoder;
  std::size_t decoderCalls;
};

class ObjectImageDrawsNothing : public testing::TestWithParam<NothingDrawnCase> {};

TEST_P(ObjectImageDrawsNothing, AndTheLoadGoesOn) {
  const NothingDrawnCase& c = GetParam();
  Picture f;
  if (!c.capsuleData.empty()) f.rec(kCapsule, c.capsuleData);
  for (const Bytes& image : c.imageData) f.rec(kImage, image);
  f.rectangle(kFill, {10, 10}, {20, 20});  // still drawn after it
  FakeDecoder decoder;
  if (c.decoderAnswers) decoder.answer(4, 4, kRed, kRed);
  wpgtest::HostFixture host;
  if (c.withDecoder) host.setDecoder(&decoder);
  auto l = load(f.bytes(), nullptr, 0, host.context());
  ASSERT_TRUE(l->ok);
  EXPECT_EQ(decoder.calls.size(), c.decoderCalls);
  EXPECT_TRUE(l->ops("drawImage").empty());
  EXPECT_EQ(l->ops("fillPath").size(), 1u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectImageDrawsNothing,
    testing::Values(
        NothingDrawnCase{"WithoutACapsule", {}, {objectImage({1, 2})}, true, true, 0},
        NothingDrawnCase{"WhenTheDecoderRefuses",
                         capsule({0, 0}, {10, 10}, {kPcx}), {objectImage({1, 2})}, false, true, 1},
        NothingDrawnCase{"WithoutADecoder",
                         capsule({0, 0}, {10, 10}, {kPcx}), {objectImage({1, 2})}, true, false, 0},
        // A record too short for its leading value holds no picture at all.
        NothingDrawnCase{"FromARecordShorterThanItsValue",
                         capsule({0, 0}, {10, 10}, {kPcx}), {Bytes{0}}, true, true, 0}),
    [](const testing::TestParamInfo<NothingDrawnCase>& param) { return param.param.name; });
// clang-format on

TEST(ObjectImage, ACapsuleCountBeyondItsRecordQueuesOnlyItsOwnDescriptors) {
  // The count says three; the record holds one, and the records after it
  // are not read as descriptors.
  Picture f;
  f.rec(kCapsule, capsule({0, 0}, {10, 10}, {kPcx}, 3));
  f.rec(kImage, objectImage({1}));
  f.rec(kImage, objectImage({2}));
  FakeDecoder decoder;
  wpgtest::HostFixture host;
  host.setDecoder(&decoder);
  auto l = load(f.bytes(), nullptr, 0, host.context());
  ASSERT_TRUE(l->ok);
  ASSERT_EQ(decoder.calls.size(), 1u);
  EXPECT_EQ(decoder.calls[0].formatId, 0x00504358u);
  EXPECT_EQ(l->wpg2().queuedObjects(), 0u);
}

TEST(ObjectImage, TheQueueHoldsAtMostItsLimitOfDescriptors) {
  // One capsule with more descriptors than the queue keeps, then an image
  // for each: those past the limit were never queued.
  constexpr std::uint32_t kLimit = glib::kMaxQueuedObjects;
  constexpr std::uint32_t kQueued = kLimit + 10;
  Bytes many = cat({flagsOnly(0), points({{0, 0}, {10, 10}})});
  wpgtest::u16(many, kQueued);
  for (std::uint32_t i = 0; i < kQueued; ++i) {
    wpgtest::u8(many, kPcx);
    wpgtest::zeros(many, 7);
  }
  Picture f;
  f.rec(kCapsule, many);
  for (std::uint32_t i = 0; i < kQueued; ++i) f.rec(kImage, objectImage({1}));
  FakeDecoder decoder;
  wpgtest::HostFixture host;
  host.setDecoder(&decoder);
  auto l = load(f.bytes(), nullptr, 0, host.context());
  ASSERT_TRUE(l->ok);
  EXPECT_EQ(decoder.calls.size(), kLimit);
}

// The records of a version-2 picture without its prefix: extent 0..100, one
// filled rectangle over all of it.
Bytes innerRecords(std::uint32_t color) {
  Picture inner;
  inner.background(color, 0, 0, 100, 100);
  const Bytes whole = inner.bytes();
  return Bytes(whole.begin() + kFirstRecord, whole.end());
}

class EmbeddedWpg2 : public testing::TestWithParam<bool> {};

TEST_P(EmbeddedWpg2, IsDrawnIntoTheBoxAndTheOuterPictureGoesOn) {
  const bool withPrefix = GetParam();
  Bytes payload = withPrefix ? wpgtest::prefix(2, 0) : Bytes{};
  wpgtest::bytes(payload, innerRecords(kGreen));

  Picture f;
  f.background(kWhite, 0, 0, 100, 100);
  f.brushColor(kRed).rectangle(kFill, {0, 60}, {100, 100});  // drawn before
  f.rec(kCapsule, capsule({0, 0}, {100, 50}, {kWpg2Data}));
  f.rec(kImage, objectImage(payload));
  f.brushColor(kBlue).rectangle(kFill, {0, 0}, {10, 10});  // drawn after
  FakeDecoder decoder;
  wpgtest::HostFixture host;
  host.setDecoder(&decoder);
  auto l = load(f.bytes(), nullptr, 0, host.context());
  ASSERT_TRUE(l->ok);
  EXPECT_TRUE(decoder.calls.empty());
  const auto ops = l->ops();
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_TRUE(has(ops[2], "drawImage image=metafile(")) << ops[2];
  EXPECT_TRUE(has(ops[2], "dest=[0 50 100 -50]")) << ops[2];

  const auto px = l->render(100, 100);
  ASSERT_EQ(px.size(), 100u * 100u);
  EXPECT_TRUE(near(at(px, 100, 50, 20), kRed)) << hex(at(px, 100, 50, 20));
  EXPECT_TRUE(near(at(px, 100, 50, 75), kGreen)) << hex(at(px, 100, 50, 75));
  EXPECT_TRUE(near(at(px, 100, 5, 95), kBlue)) << hex(at(px, 100, 5, 95));
}

INSTANTIATE_TEST_SUITE_P(Forms, EmbeddedWpg2, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? "BehindItsOwnPrefix" : "AsBareRecords";
                         });

TEST(EmbeddedWpg2, BehindAPrefixItCannotLoadDrawsNothing) {
  struct Case {
    const char* name;
    Bytes head;
  };
  const Case cases[] = {
      {"OtherVersion", wpgtest::prefix(1, 0)},
      {"Encrypted", wpgtest::prefix(2, 0, 16, 0x1234)},
      {"DataBeyondTheBytes", wpgtest::prefix(2, 0, 4096)},
  };
  for (const Case& c : cases) {
    Bytes payload = c.head;
    wpgtest::bytes(payload, innerRecords(kGreen));
    Picture f;
    f.rec(kCapsule, capsule({0, 0}, {100, 50}, {kWpg2Data}));
    f.rec(kImage, objectImage(payload));
    auto l = load(f.bytes());
    ASSERT_TRUE(l->ok) << c.name;
    EXPECT_TRUE(l->ops("drawImage").empty()) << c.name;
  }
}

// The bitmaps of an embedded picture claim on the budget of the picture
// around it, so that nesting pictures does not multiply the budget.
TEST(EmbeddedWpg2, ItsBitmapsClaimOnTheOuterPicturesBudget) {
  constexpr std::uint8_t kDepth8 = 4, kPlain = 0, kCoded = 1;
  Picture inner;
  inner.background(kGreen, 0, 0, 100, 100);
  inner.rec(glib::WPG2::kBitmapData, wpgtest::wpg2BitmapData(1, 1, kDepth8, kPlain, {0x05}));
  const Bytes whole = inner.bytes();
  const Bytes records(whole.begin() + kFirstRecord, whole.end());
  // Two halves of the budget; their rows fail at once, so the blocks are
  // mapped and never written.
  const std::uint16_t w = 16384,
                      h = static_cast<std::uint16_t>(glib::kPicturePixelBudget / 2 / 16384);
  const struct {
    const char* name;
    bool outerSpendsTheBudget;
    const char* drawn;  // the embedded picture as the outer one draws it
  } cases[] = {
      {"budget left", false, "image=metafile(2 ops"},
      {"budget spent by the outer picture", true, "image=metafile(1 ops"},
  };
  for (const auto& c : cases) {
    Picture f;
    if (c.outerSpendsTheBudget)
      for (int i = 0; i < 2; ++i)
        f.rec(glib::WPG2::kBitmapData, wpgtest::wpg2BitmapData(w, h, kDepth8, kCoded, {0x7E}));
    f.rec(kCapsule, capsule({0, 0}, {100, 100}, {kWpg2Data}));
    f.rec(kImage, objectImage(records));
    auto l = load(f.bytes());
    ASSERT_TRUE(l->ok) << c.name;
    const auto images = l->ops("drawImage");
    ASSERT_EQ(images.size(), 1u) << c.name;
    EXPECT_TRUE(has(images[0], c.drawn)) << c.name << ": " << images[0];
  }
}

// A picture whose object image holds the next picture down, depth times;
// the deepest holds a picture the host decodes.
Bytes nested(std::uint32_t depth) {
  Picture p;
  if (depth == 0) {
    p.rec(kCapsule, capsule({0, 0}, {100, 100}, {kPcx}));
    p.rec(kImage, objectImage({'p', 'c', 'x'}));
  } else {
    const Bytes inner = nested(depth - 1);
    p.rec(kCapsule, capsule({0, 0}, {100, 100}, {kWpg2Data}));
    p.rec(kImage, objectImage(Bytes(inner.begin() + kFirstRecord, inner.end())));
  }
  return p.bytes();
}

TEST(EmbeddedWpg2, NestingIsBoundedInDepth) {
  const std::pair<std::uint32_t, std::size_t> cases[] = {
      {1, 1}, {glib::kMaxEmbeddedDepth, 1}, {glib::kMaxEmbeddedDepth + 1, 0}};
  for (const auto& [depth, calls] : cases) {
    FakeDecoder decoder;
    decoder.answer(2, 2, kRed, kRed);
    wpgtest::HostFixture host;
    host.setDecoder(&decoder);
    auto l = load(nested(depth), nullptr, 0, host.context());
    EXPECT_TRUE(l->ok) << "depth " << depth;
    EXPECT_EQ(decoder.calls.size(), calls) << "depth " << depth;
  }
}

}  // namespace
