// SPDX-License-Identifier: MIT
// The version-1 record loop: framing, repositioning, the start record and
// its y flip, what ends a load, and getInfo.
#include <gtest/gtest.h>

#include "filter/interpreter/record_framing.h"
#include "platform/system/windows.h"
#include "tests/filter/wpg1/wpg1_fixture.h"

namespace wpg1test {
namespace {

using wpgtest::LengthForm;

struct LengthCase {
  Bytes encoded;
  std::uint32_t expected;
};

TEST(Wpg1Framing, ReadsOneThreeAndFiveByteLengths) {
  const LengthCase cases[] = {
      {{0xFE}, 254},
      {{0x00}, 0},
      {{0xFF, 0x12, 0x34}, 0x3412},
      {{0xFF, 0xFF, 0x7F}, 0x7FFF},
      {{0xFF, 0x01, 0x80, 0xCD, 0xAB}, 0x1ABCD},  // high word first, its top bit cleared
      {{0xFF, 0x00, 0x80, 0x00, 0x80}, 0x8000},
  };
  for (const LengthCase& c : cases) {
    Bytes data = c.encoded;
    VMemStream stream(data.data(), static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(glib::readVarValue(stream), c.expected) << "first byte " << int(c.encoded[0]);
    EXPECT_EQ(stream.tell(), c.encoded.size());
  }
}

TEST(Wpg1Framing, EveryLengthFormReachesTheNextRecord) {
  for (LengthForm form : {LengthForm::OneByte, LengthForm::ThreeBytes, LengthForm::FiveBytes}) {
    Picture p;
    p.line(1, 4, 2);
    p.rec(W::kRectangle, words({10, 20, 30, 40}), form);
    p.rectangle(1, 2, 3, 4);
    Loaded run(p.bytes());
    ASSERT_TRUE(run.ok);
    const auto fills = run.ops("fillRectangle");
    ASSERT_EQ(fills.size(), 2u);
  }
}

TEST(Wpg1Loop, RepositionsAtTheDataEndWhateverTheHandlerRead) {
  Picture p;
  // LineAttributes with six bytes more than its fields: they are skipped.
  p.rec(W::kLineAttributes, cat({Bytes{1, 4}, words({3}), Bytes{0xFF, 0xFF, 7, 7, 7, 7}}));
  p.rec(W::kLine, words({10, 10, 60, 10}));
  // A Polyline whose count runs past its own record: the points come from
  // the following bytes, and the next record is still read at the data end.
  p.rec(W::kPolyline, words({3, 1, 1}));
  p.rec(W::kLine, words({20, 20, 70, 20}));
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  const auto lines = run.ops("drawLine");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(hasAll(lines[0], {"pen(#ffaa0000 w=3 dash=solid", "path=[M 10 10 L 60 10]"}))
      << lines[0];
  EXPECT_TRUE(hasAll(lines[1], {"path=[M 20 20 L 70 20]"})) << lines[1];
  EXPECT_EQ(run.ops("drawLines").size(), 1u);
}

TEST(Wpg1Loop, SkipsRecordTypesWithoutAHandler) {
  for (int type : {0, 4, 10, 17, 21, 27, 47, 51, 200, 255}) {
    Picture p;
    // Data that would draw if it were read as a figure.
    p.rec(static_cast<std::uint8_t>(type), words({5, 1, 1, 50, 50, 0}));
    p.rectangle(1, 2, 3, 4);
    Loaded run(p.bytes());
    ASSERT_TRUE(run.ok) << type;
    EXPECT_EQ(run.ops().size(), 2u) << "type " << type << "\n" << run.dump();
  }
}

TEST(Wpg1Loop, NeverReadsPastTheFirstEndRecord) {
  Picture p;
  p.rectangle(1, 2, 3, 4);
  Bytes file = p.bytes();
  // A rectangle and a header cut short after the end record.
  const Bytes after = cat({Bytes{W::kRectangle, 8}, words({1, 1, 9, 9}), Bytes{W::kLine, 0xFF}});
  file.insert(file.end(), after.begin(), after.end());
  Loaded run(file);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.ops("fillRectangle").size(), 1u);
}

TEST(Wpg1Loop, AStreamOfOnlyAnEndRecordLoadsWithoutAPicture) {
  wpgtest::Wpg1File f;
  f.end();
  Loaded run(f.bytes());
  EXPECT_TRUE(run.ok);
  EXPECT_FALSE(run.hasPicture());
  EXPECT_EQ(run.dump(), "no picture\n");
}

TEST(Wpg1Loop, RecordsBeforeTheStartRecordDrawNothing) {
  wpgtest::Wpg1File f;
  Picture p{f};
  p.line(1, 4, 2).rectangle(1, 1, 10, 10).polygon({{0, 0}, {10, 0}, {5, 5}});
  p.rec(W::kGraphicsText, cat({words({2, 5, 5}), Bytes{'h', 'i'}}));
  p.rec(W::kBitmap, cat({words({2, 1, 8, 0, 0}), Bytes{0x82, 0x05}}));
  p.file().start(100, 100);
  p.rec(W::kLine, words({1, 1, 50, 50}));
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops().size(), 1u) << run.dump();
  // The attributes still took effect, and the bitmap was not counted.
  EXPECT_TRUE(hasAll(run.ops()[0], {"drawLine pen(#ffaa0000 w=2"})) << run.ops()[0];
  EXPECT_EQ(run.wpg1().bitmaps().count, 0);
}

TEST(Wpg1Loop, ASecondStartRecordBeginsThePictureAgain) {
  Picture p(100, 100);
  p.rectangle(1, 1, 10, 10);
  p.file().start(200, 500);
  p.line(1, 0, 1).rec(W::kLine, words({1, 1, 50, 50}));
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops().size(), 1u) << run.dump();
  EXPECT_TRUE(hasAll(run.ops()[0], {"drawLine", "transform=[1 0 0 -1 0 500]"})) << run.ops()[0];
}

TEST(Wpg1StartRecord, TurnsTheYAxisOverAtThePictureHeight) {
  Picture p(100, 1000);
  p.fill(1, 4).rectangle(100, 200, 50, 50);
  Loaded square(p.bytes());
  ASSERT_TRUE(square.ok);
  ASSERT_EQ(square.ops("fillRectangle").size(), 1u);
  EXPECT_TRUE(hasAll(square.ops("fillRectangle")[0], {"transform=[1 0 0 -1 0 1000]"}));
  // File point (100, 200) lands at (100, 800): the square spans y 750..800
  // (the invisible outline widens the bounds by half a unit).
  EXPECT_EQ(square.header(), "metafile bounds=[99 749 52 52] dpi=96x96 ops=2");

  Picture onPaper(200, 1000);
  onPaper.fill(1, 15).rectangle(0, 0, 200, 1000).fill(1, 4).rectangle(100, 200, 50, 50);
  Loaded run(onPaper.bytes());
  EXPECT_LT(colorDistance(run.at(125, 775), 0xFFAA0000), 8);
  EXPECT_EQ(run.at(125, 740), 0xFFFFFFFFu);
  EXPECT_EQ(run.at(125, 810), 0xFFFFFFFFu);
}

// Each row: a file that goes wrong somewhere, and what load answers.
struct BrokenCase {
  const char* what;
  Bytes file;
};

Bytes withoutEnd(Picture p) {
  Bytes b = p.bytes();
  b.resize(b.size() - 2);
  return b;
}

TEST(Wpg1Loop, FailsOnDamageThatLeavesNoRecordStream) {
  const Bytes prefix = wpgtest::prefix();
  const BrokenCase cases[] = {
      {"no end record", withoutEnd(Picture().rectangle(1, 1, 2, 2))},
      {"empty record stream", prefix},
      {"header cut after the type", cat({prefix, Bytes{W::kStartWPG}})},
      {"a length that runs past the end",
       cat({prefix, Bytes{W::kStartWPG, 0xFF, 0x00, 0x10}, words({0, 100, 100})})},
      // The fixed fields would run into the end record and past the stream.
      {"a short start record", cat({prefix, Bytes{W::kStartWPG, 0, W::kEndWPG, 0}})},
      {"a bitmap whose fixed fields are short",
       Picture().rec(W::kBitmap, words({2, 2, 8})).bytes()},
      {"a bitmap type 2 whose fixed fields are short",
       Picture().rec(W::kBitmapType2, words({0, 0, 0, 10, 10, 2, 2, 8})).bytes()},
      {"a bitmap of width 0", Picture().rec(W::kBitmap, words({0, 2, 8, 0, 0, 0x8F})).bytes()},
  };
  for (const BrokenCase& c : cases) {
    Loaded run(c.file);
    EXPECT_FALSE(run.ok) << c.what;
  }
}

TEST(Wpg1Loop, FailsWhenAHandlerReadsPastTheEndOfTheStream) {
  // The end record's header is there, so the count succeeds; the polyline's
  // points run beyond the stream's last byte.
  Picture p;
  p.rec(W::kPolyline, words({40}));
  Loaded run(p.bytes());
  EXPECT_FALSE(run.ok);
}

TEST(Wpg1Loop, AMatrixCutShortAtTheEndOfTheFileStillLoads) {
  // Flags announce only the offsets; the record holds exactly them.
  Picture p;
  p.rec(W::kTransformationMatrix,
        cat({words({0x02, 0}), Bytes{5, 0, 0, 0}, words({0}), Bytes{0, 0, 0, 0}}));
  Loaded run(p.bytes());
  EXPECT_TRUE(run.ok);
}

class Wpg1GetInfo : public ::testing::Test {
 protected:
  void TearDown() override { platform::system::setScreenResolution(96, 96); }
};

TEST_F(Wpg1GetInfo, SizesThePictureInInchesAndScreenPixels) {
  platform::system::setScreenResolution(96, 120);
  glib::WPGInfo info;
  info.majorVersion = 1;
  info.minorVersion = 0;
  Loaded run(Picture(2400, 1200).rectangle(0, 0, 10, 10).bytes(), &info);
  ASSERT_TRUE(run.ok);
  EXPECT_DOUBLE_EQ(info.widthInches, 2.0);
  EXPECT_DOUBLE_EQ(info.heightInches, 1.0);
  EXPECT_EQ(info.widthPixels, 192);
  EXPECT_EQ(info.heightPixels, 120);
  EXPECT_EQ(info.majorVersion, 1u);
  EXPECT_EQ(info.minorVersion, 0u);
}

TEST_F(Wpg1GetInfo, TakesTheLastStartRecordAndTheVersionRecord) {
  Picture p(1200, 1200);
  p.rec(W::kVersion, words({0x0201}));
  p.file().start(600, 3600);
  glib::WPGInfo info;
  info.majorVersion = 7;
  info.minorVersion = 7;
  Loaded run(p.bytes(), &info);
  ASSERT_TRUE(run.ok);
  EXPECT_DOUBLE_EQ(info.widthInches, 0.5);
  EXPECT_DOUBLE_EQ(info.heightInches, 3.0);
  EXPECT_EQ(info.widthPixels, 48);
  EXPECT_EQ(info.heightPixels, 288);
  EXPECT_EQ(info.majorVersion, 1u);
  EXPECT_EQ(info.minorVersion, 1u);

  Picture other;
  other.rec(W::kVersion, words({0x0102}));
  glib::WPGInfo untouched;
  untouched.majorVersion = 7;
  Loaded again(other.bytes(), &untouched);
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(untouched.majorVersion, 7u);
}

TEST_F(Wpg1GetInfo, FailsWithoutAnEndRecordOrOnAShortStartRecord) {
  glib::WPGInfo info;
  EXPECT_FALSE(Loaded(withoutEnd(Picture(2400, 1200)), &info).ok);
  // What was filled before the failure stays.
  EXPECT_DOUBLE_EQ(info.widthInches, 2.0);
  glib::WPGInfo shortStart;
  const Bytes file = cat({wpgtest::prefix(), Bytes{W::kStartWPG, 0, W::kEndWPG, 0}});
  EXPECT_FALSE(Loaded(file, &shortStart).ok);
}

}  // namespace
}  // namespace wpg1test
