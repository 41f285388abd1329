// SPDX-License-Identifier: MIT
// SVG and PDF as pixwright writes them: vectors stay vectors, an SVG
// renderer shows what the PNG shows, text stays text (in SVG unless asked
// otherwise), and a PDF embeds the picture's own bitmaps and one tile per
// hatch.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/host/cli/run_command.h"
#include "tests/platform/svg/svg_support.h"
#include "tests/support/wpg_builder.h"

namespace {

using hosttest::readFile;
using hosttest::runPixwright;
using hosttest::runProgram;

std::string example(const std::string& name) {
  const char* source = std::getenv("OWPG_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/examples/" + name;
}

std::string temp(const std::string& name) { return wpgtest::tempDir() + "/" + name; }

// A version-1 picture of many hatched squares in two hatch styles of one
// colour, and a solid one.
wpgtest::Bytes hatchedSquares() {
  constexpr std::uint8_t kFillAttributes = 1, kRectangle = 7;
  constexpr std::uint8_t kBackwardDiagonal = 2, kVertical = 8, kSolid = 1;
  wpgtest::Wpg1File file;
  file.start(2400, 1200);
  const std::uint8_t styles[] = {kBackwardDiagonal, kVertical, kSolid};
  for (int i = 0; i < 30; ++i) {
    file.record(kFillAttributes, wpgtest::le({styles[i % 3], 4}));
    wpgtest::Bytes r;
    wpgtest::u16(r, static_cast<std::uint16_t>(60 * (i % 10)));
    wpgtest::u16(r, static_cast<std::uint16_t>(300 * (i / 10)));
    wpgtest::u16(r, 50), wpgtest::u16(r, 250);
    file.record(kRectangle, r);
  }
  file.end();
  return file.bytes();
}

// Image objects of 8 x 8 pixels in a PDF (cairo writes each dictionary in
// the clear): the tiles of hatch patterns.
std::size_t tileCount(const std::string& pdf) {
  std::size_t n = 0;
  for (std::size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
       at = pdf.find("/Subtype /Image", at + 1)) {
    const std::string dictionary = pdf.substr(at, pdf.find(">>", at) - at);
    auto has = [&dictionary](const char* entry) {
      const std::size_t e = dictionary.find(entry);
      return e != std::string::npos && dictionary.compare(e + std::strlen(entry), 2, " 8") == 0 &&
             !std::isdigit(static_cast<unsigned char>(dictionary[e + std::strlen(entry) + 2]));
    };
    if (has("/Width") && has("/Height")) ++n;
  }
  return n;
}

TEST(CliVector, ShippedExamplesLookInSvgAsTheyDoInPng) {
  for (const char* name : {"shapes-v1", "shapes-v2"}) {
    const std::string in = example(std::string(name) + ".wpg");
    const std::string png = temp(std::string(name) + ".png"),
                      svg = temp(std::string(name) + ".svg");
    ASSERT_EQ(runPixwright({"convert", in, png}).exitCode, 0) << name;
    ASSERT_EQ(runPixwright({"convert", in, svg}).exitCode, 0) << name;
    const std::string document = readFile(svg);
    ASSERT_TRUE(gfxtest::wellFormed(document, name));
    const gfxtest::Raster expected = gfxtest::readPngRaster(png);
    // rsvg-convert draws over white; so does the comparison.
    gfxtest::Raster onWhite = expected;
    for (auto& p : onWhite.pixels) {
      const std::uint32_t a = p >> 24;
      std::uint32_t out = 0xff000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = p >> shift & 0xff;
        out |= ((c * a + 255 * (255 - a) + 127) / 255) << shift;
      }
      p = out;
    }
    EXPECT_TRUE(
        gfxtest::LooksAlike(gfxtest::rsvgRender(document, expected.width, expected.height, name),
                            onWhite, name, gfxtest::kFan));
    // The picture's one bitmap is its one image; its text is text.
    EXPECT_EQ(gfxtest::countOf(document, "<image"), 1u) << name;
    EXPECT_GT(gfxtest::countOf(document, "<text"), 0u) << name;
  }
}

TEST(CliVector, TextAsPathsWritesOutlinesInPlaceOfText) {
  const std::string svg = temp("outlines.svg");
  ASSERT_EQ(runPixwright({"convert", "--text-as-paths", example("shapes-v2.wpg"), svg}).exitCode,
            0);
  const std::string document = readFile(svg);
  EXPECT_EQ(gfxtest::countOf(document, "<text"), 0u);
  EXPECT_EQ(gfxtest::countOf(document, "<image"), 1u);
  EXPECT_TRUE(gfxtest::wellFormed(document, "outlines"));
}

// pdfimages lists the picture's own bitmaps; the tiles of hatch patterns
// are image objects of 8 x 8 pixels, one per style and colour pair however
// many fills use it. Path gradients stay shadings, text stays text.
TEST(CliVector, PdfKeepsBitmapsOneTilePerHatchShadingsAndText) {
  struct Case {
    std::string name, input;
    std::size_t bitmaps, tiles;
    bool shading;
    std::string text;
  };
  const Case cases[] = {
      {"shapes-v2", example("shapes-v2.wpg"), 1, 1, true, "version-2 shapes"},
      {"hatched", wpgtest::writeTempFile(hatchedSquares(), "hatched.wpg"), 0, 2, false, ""},
  };
  for (const Case& c : cases) {
    const std::string pdf = temp(c.name + ".pdf");
    ASSERT_EQ(runPixwright({"convert", c.input, pdf}).exitCode, 0) << c.name;
    const auto listed = runProgram({"pdfimages", "-list", pdf});
    ASSERT_EQ(listed.exitCode, 0) << c.name;
    std::size_t lines = 0;
    for (char ch : listed.out) lines += ch == '\n';
    EXPECT_EQ(lines, 2 + c.bitmaps) << c.name << ":\n" << listed.out;
    const std::string bytes = readFile(pdf);
    EXPECT_EQ(tileCount(bytes), c.tiles) << c.name;
    EXPECT_EQ(bytes.find("/ShadingType 7") != std::string::npos, c.shading)
        << c.name;  // a patch mesh
    const auto text = runProgram({"pdftotext", pdf, "-"});
    EXPECT_EQ(text.exitCode, 0) << c.name;
    EXPECT_NE(text.out.find(c.text), std::string::npos) << c.name << ": " << text.out;
  }
}

}  // namespace

namespace {

// With a build's date the PDF is the same bytes at every conversion, its
// date that one and its producer owpg; cairo's surface stays reachable for
// comparison.
TEST(CliVector, PdfWithABuildDateIsTheSameBytesEachTime) {
  const std::string in = example("shapes-v2.wpg");
  std::string first;
  for (int run = 0; run < 2; ++run) {
    const std::string out = temp("dated-" + std::to_string(run) + ".pdf");
    ASSERT_EQ(runPixwright({"convert", in, out}, nullptr, {"SOURCE_DATE_EPOCH=1700000000"}).exitCode,
              0);
    const std::string bytes = readFile(out);
    if (run == 0) first = bytes;
    EXPECT_EQ(bytes, first);
  }
  EXPECT_NE(first.find("/Producer (owpg) /CreationDate (20231114221320Z)"), std::string::npos);
  const std::string viaCairo = temp("cairo.pdf");
  ASSERT_EQ(runPixwright({"convert", in, viaCairo}, nullptr, {"OWPG_PDF_WRITER=cairo"}).exitCode, 0);
  EXPECT_NE(readFile(viaCairo).find("/Producer (cairo"), std::string::npos);
}

}  // namespace
