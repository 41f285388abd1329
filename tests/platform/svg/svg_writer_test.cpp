// SPDX-License-Identifier: MIT
// What the SVG writer writes for each kind of operation: escaping, shared
// definitions, stroke attributes, fill rules, path gradients, images, text
// and embedded pictures.
#include <array>

#include "platform/svg/xml_writer.h"
#include "tests/platform/svg/svg_support.h"

namespace {

using namespace gfxtest;

TEST(XmlEscaping, KeepsEveryTextReadable) {
  struct Case {
    const char* name;
    std::string in;
    std::string text, attribute;
  };
  const Case cases[] = {
      {"markup", "a<b>&c", "a&lt;b&gt;&amp;c", "a&lt;b&gt;&amp;c"},
      {"quotes", "say \"hi\" 'x'", "say \"hi\" 'x'", "say &quot;hi&quot; 'x'"},
      {"line breaks", "a\tb\nc\r", "a\tb\nc\r", "a&#9;b&#10;c&#13;"},
      {"controls XML cannot hold", std::string("a\x01\x1f\x7f", 4) + std::string(1, '\0') + "b",
       "ab", "ab"},
      {"non-ASCII", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"malformed UTF-8", "a\xC3(\xED\xA0\x80z",
       "a\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz",
       "a\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
      {"non-characters", "a\xEF\xBF\xBE\xEF\xBF\xBF\xC2\x85z", "az", "az"},
  };
  for (const Case& c : cases) {
    std::string text, attribute;
    appendXmlEscaped(text, c.in, false);
    appendXmlEscaped(attribute, c.in, true);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(attribute, c.attribute) << c.name;
  }
}

TEST(XmlWriter, NestsAndStopsWhenTheSinkRefuses) {
  std::string out;
  XmlWriter xml([&out](const char* d, std::size_t n) {
    out.append(d, n);
    return true;
  });
  xml.open("a");
  xml.attribute("t", "<\"");
  xml.open("b");
  xml.close();
  xml.text("x&y");
  EXPECT_TRUE(xml.finish());
  EXPECT_EQ(out, "<a t=\"&lt;&quot;\"><b/>x&amp;y</a>\n");

  XmlWriter refused([](const char*, std::size_t) { return false; });
  refused.open("a");
  EXPECT_FALSE(refused.finish());
}

// Text with every kind of character that needs care, as <text> and as a
// family name, gives a document xmllint accepts, with the text intact.
TEST(SvgWriter, EscapesTextIntoAWellFormedDocument) {
  Recording rec(100, 50);
  const std::u16string text = u"<a & \"b\" 'c'>\x01\x7f caf\u00e9 \u20ac \U0001F600";
  ASSERT_EQ(drawSansText(rec.g(), text, 2, 2, 12, FontStyleRegular, kBlack), Ok);
  const std::string svg = svgOf(rec.finish(), 100, 50);
  EXPECT_TRUE(wellFormed(svg, "escaped_text"));
  EXPECT_NE(
      svg.find(">&lt;a &amp; \"b\" 'c'&gt; caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</tspan>"),
      std::string::npos)
      << svg;
}

TEST(SvgWriter, DefinesEachHatchOnceAndLocksItToThePixelGrid) {
  Recording rec(100, 100);
  Brush a = makeHatch(HatchStyleCross, kRed, kWhite);
  Brush same = makeHatch(HatchStyleCross, kRed, kWhite);
  Brush otherColour = makeHatch(HatchStyleCross, kBlue, kWhite);
  for (int i = 0; i < 5; ++i) GdipFillRectangle(rec.g(), a.get(), 10.f * i, 0, 10, 10);
  GdipFillRectangle(rec.g(), same.get(), 0, 20, 10, 10);
  // Under a transform the cell still does not scale or turn.
  Matrix turn = makeMatrix(0, 2, -2, 0, 80, 40);
  GdipSetWorldTransform(rec.g(), turn.get());
  GdipFillRectangle(rec.g(), otherColour.get(), 0, 0, 10, 10);
  const std::string svg = svgOf(rec.finish(), 100, 100);
  EXPECT_EQ(countOf(svg, "<pattern"), 2u);
  EXPECT_EQ(countOf(svg, "patternUnits=\"userSpaceOnUse\""), 2u);
  EXPECT_EQ(countOf(svg, "patternTransform"), 0u);
  EXPECT_EQ(countOf(svg, "fill=\"url(#h"), 7u);
  EXPECT_TRUE(wellFormed(svg, "hatches"));
}

TEST(SvgWriter, WritesPensAsStrokeAttributesInUserUnits) {
  struct Case {
    const char* name;
    DashStyle dash;
    LineCap cap;
    LineJoin join;
    std::vector<std::string> expected;
  };
  // A 4-unit pen at scale 2 strokes 8 pixels wide: dashes of 3-1 widths are
  // 24 and 8 pixels.
  // clang-format off
  const Case cases[] = {
      {"solid", DashStyleSolid, LineCapFlat, LineJoinMiter, {"stroke-width=\"8\""}},
      {"dash", DashStyleDash, LineCapFlat, LineJoinMiter, {"stroke-dasharray=\"24 8\""}},
      {"dash dot", DashStyleDashDot, LineCapFlat, LineJoinMiter, {"stroke-dasharray=\"24 8 8 8\""}},
      {"round", DashStyleSolid, LineCapRound, LineJoinRound,
       {"stroke-linecap=\"round\"", "stroke-linejoin=\"round\""}},
      {"square bevel", DashStyleSolid, LineCapSquare, LineJoinBevel,
       {"stroke-linecap=\"square\"", "stroke-linejoin=\"bevel\""}},
  };
  // clang-format on
  for (const Case& c : cases) {
    Recording rec(50, 50);
    Pen pen = makePen(0x80ff0000, 4);
    GdipSetPenDashStyle(pen.get(), c.dash);
    GdipSetPenLineCap197819(pen.get(), c.cap, c.cap, DashCapFlat);
    GdipSetPenLineJoin(pen.get(), c.join);
    const GpPointF points[] = {{5, 5}, {45, 5}, {45, 45}};
    GdipDrawLines(rec.g(), pen.get(), points, 3);
    const std::string svg = svgOf(rec.finish(), 100, 100);
    // The rules of playback: miters limited at 10 (the document's default).
    EXPECT_NE(svg.find("stroke-miterlimit=\"10\""), std::string::npos) << c.name;
    EXPECT_NE(svg.find("stroke=\"#ff0000\" stroke-opacity=\"0.502\""), std::string::npos) << c.name;
    for (const std::string& e : c.expected)
      EXPECT_NE(svg.find(e), std::string::npos) << c.name << ": " << e;
  }
}

TEST(SvgWriter, StatesTheFillRuleOfWindingPaths) {
  Recording rec(50, 50);
  Brush red = makeSolid(kRed);
  GpPath* raw = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeWinding, &raw), Ok);
  Path winding(raw);
  GdipAddPathRectangle(winding.get(), 0, 0, 20, 20);
  GdipAddPathRectangle(winding.get(), 5, 5, 10, 10);
  GdipFillPath(rec.g(), red.get(), winding.get());
  Path alternate = makePath();
  GdipAddPathRectangle(alternate.get(), 25, 25, 20, 20);
  GdipFillPath(rec.g(), red.get(), alternate.get());
  const std::string svg = svgOf(rec.finish(), 50, 50);
  EXPECT_NE(svg.find("fill-rule=\"evenodd\""), std::string::npos);  // the document's rule
  EXPECT_EQ(countOf(svg, "fill-rule=\"nonzero\""), 1u);
}

TEST(SvgWriter, WritesAOneColourPathGradientAsASolidFill) {
  for (bool oneColour : {true, false}) {
    Recording rec(50, 50);
    Path p = makePath();
    GdipAddPathEllipse(p.get(), 5, 5, 40, 40);
    GpPathGradient* raw = nullptr;
    ASSERT_EQ(GdipCreatePathGradientFromPath(p.get(), &raw), Ok);
    Brush brush(asBrush(raw));
    GdipSetPathGradientCenterColor(raw, 0xff336699);
    ARGB surround = oneColour ? 0xff336699 : 0xffffffff;
    INT count = 1;
    GdipSetPathGradientSurroundColorsWithCount(raw, &surround, &count);
    GdipFillPath(rec.g(), brush.get(), p.get());
    const std::string svg = svgOf(rec.finish(), 50, 50);
    if (oneColour) {
      EXPECT_EQ(countOf(svg, "<linearGradient"), 0u);
      EXPECT_EQ(countOf(svg, "fill=\"#336699\""), 1u);
    } else {
      EXPECT_GT(countOf(svg, "<linearGradient"), 8u);
      EXPECT_EQ(countOf(svg, "<mask"), 1u);
    }
    EXPECT_EQ(countOf(svg, "<image"), 0u);
  }
}

TEST(SvgWriter, WritesEachBitmapAsOnePngAtItsOwnSize) {
  Recording rec(100, 100);
  std::array<BYTE, 3 * 4 * 2> pixels{};
  pixels.fill(0x80);
  GpBitmap* raw = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 12, PixelFormat32bppARGB, pixels.data(), &raw), Ok);
  GdipSetInterpolationMode(rec.g(), InterpolationModeNearestNeighbor);
  GdipDrawImageRectI(rec.g(), asImage(raw), 0, 0, 60, 40);
  GdipSetInterpolationMode(rec.g(), InterpolationModeHighQuality);
  GdipDrawImageRectI(rec.g(), asImage(raw), 0, 50, 60, 40);
  GdipDisposeImage(asImage(raw));
  const std::string svg = svgOf(rec.finish(), 100, 100);
  EXPECT_EQ(countOf(svg, "<image width=\"3\" height=\"2\""), 2u);
  EXPECT_EQ(countOf(svg, "xlink:href=\"data:image/png;base64,iVBORw0KGgo"), 2u);
  EXPECT_EQ(countOf(svg, "image-rendering=\"optimizeSpeed\""), 1u);
  EXPECT_TRUE(wellFormed(svg, "bitmaps"));
}

TEST(SvgWriter, WritesTextAsTextOrAsOutlines) {
  Recording rec(200, 60);
  ASSERT_EQ(
      drawSansText(rec.g(), u"One\nTwo", 10, 5, 20, FontStyleBold | FontStyleItalic, 0xff204080),
      Ok);
  GpImage* picture = rec.finish();
  const std::string svg = svgOf(picture, 200, 60);
  EXPECT_EQ(countOf(svg, "<text "), 1u);
  EXPECT_EQ(countOf(svg, "<tspan "), 2u);
  EXPECT_NE(svg.find(">One</tspan>"), std::string::npos);
  EXPECT_NE(svg.find(">Two</tspan>"), std::string::npos);
  EXPECT_NE(svg.find("font-family=\"'Liberation Sans', sans-serif\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("font-size=\"20\""), std::string::npos);
  EXPECT_NE(svg.find("font-weight=\"bold\""), std::string::npos);
  EXPECT_NE(svg.find("font-style=\"italic\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#204080\""), std::string::npos);

  SvgOptions outlines;
  outlines.textAsPaths = true;
  const std::string paths = svgOf(picture, 200, 60, outlines);
  EXPECT_EQ(countOf(paths, "<text"), 0u);
  EXPECT_EQ(countOf(paths, "fill-rule=\"nonzero\" fill=\"#204080\""), 1u);
  EXPECT_TRUE(LooksAlike(rsvgRender(paths, 200, 60, "text_outlines"), render(picture, 200, 60),
                         "text_outlines", kGlyphs));
}

TEST(SvgWriter, WritesAnEmbeddedPictureAsAClippedGroup) {
  Recording inner(20, 20);
  Brush red = makeSolid(kRed);
  GdipFillRectangle(inner.g(), red.get(), -10, -10, 40, 40);  // beyond its own bounds
  GpImage* picture = inner.finish();
  Recording outer(100, 100);
  GdipDrawImageRectI(outer.g(), picture, 10, 10, 50, 50);
  const std::string svg = svgOf(outer.finish(), 100, 100);
  EXPECT_EQ(countOf(svg, "<g clip-path=\"url(#c"), 1u);
  EXPECT_TRUE(wellFormed(svg, "embedded"));
}

TEST(SvgWriter, RefusesWhatItCannotWrite) {
  Recording rec(10, 10);
  GpImage* picture = rec.finish();
  auto sink = [](const char*, std::size_t) { return true; };
  EXPECT_FALSE(writeSvg(nullptr, 10, 10, {}, sink));
  EXPECT_FALSE(writeSvg(picture, 0, 10, {}, sink));
  EXPECT_FALSE(writeSvg(picture, 10, 10, {}, [](const char*, std::size_t) { return false; }));
}

}  // namespace
