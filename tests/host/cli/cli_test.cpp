// SPDX-License-Identifier: MIT
// pixwright end to end: the built binary run on fixture files, checked by
// its exit code, its messages and the files it writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

using hosttest::Bytes;
using hosttest::runPixwright;

std::string file(const Bytes& data, const std::string& name) {
  return wpgtest::writeTempFile(data, name);
}

std::string good() { return file(hosttest::cornerSquares(), "good.wpg"); }

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Cli, FindsTheBuildsFilterByItself) {
  // No PIXWRIGHT_FILTER_PATH: the binary looks in its own build tree.
  const auto r = runPixwright({"info", good()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "WPG 1.0, page 2.00 x 1.00 in (192 x 96 px), drawn 192 x 96 px"))
      << r.out;

  const auto wrong =
      runPixwright({"info", good()}, nullptr, {"PIXWRIGHT_FILTER_PATH=/nonexistent/owpg.so"});
  EXPECT_EQ(wrong.exitCode, 5);
  EXPECT_TRUE(contains(wrong.err, "no filter module at /nonexistent/owpg.so")) << wrong.err;
}

TEST(Cli, ExitCodesAndMessagesNameTheFileAndTheTrouble) {
  const Bytes data = hosttest::cornerSquares();
  const struct {
    const char* name;
    std::string path;
    int code;
    const char* message;
  } cases[] = {
      {"missing", wpgtest::tempDir() + "/absent.wpg", 2,
       "cannot be read: No such file or directory"},
      {"directory", wpgtest::tempDir(), 2, "cannot be read: is a directory"},
      {"empty", file({}, "empty.wpg"), 6, "is not a WPG picture"},
      {"text", file(hosttest::textBytes("plain text\n"), "t.wpg"), 6, "is not a WPG picture"},
      {"truncated", file(Bytes(data.begin(), data.begin() + 30), "cut.wpg"), 3,
       "is a damaged WPG picture"},
      {"encrypted", file(hosttest::cornerSquares(1, 7), "enc.wpg"), 4, "Encrypted image"},
      {"version 3", file(hosttest::cornerSquares(3), "v3.wpg"), 4,
       "Unsupported level of WPG image"},
  };
  const std::string out = wpgtest::tempDir() + "/codes.png";
  for (const auto& c : cases) {
    const auto r = runPixwright({"convert", c.path, out});
    EXPECT_EQ(r.exitCode, c.code) << c.name << ": " << r.err;
    EXPECT_TRUE(contains(r.err, "pixwright: " + c.path + ": ")) << c.name << ": " << r.err;
    EXPECT_TRUE(contains(r.err, c.message)) << c.name << ": " << r.err;
  }
  // info sees the same kinds (it gets no text for an encrypted file).
  EXPECT_EQ(runPixwright({"info", cases[0].path}).exitCode, 2);
  EXPECT_EQ(runPixwright({"info", cases[3].path}).exitCode, 6);
  EXPECT_EQ(runPixwright({"info", cases[5].path}).exitCode, 4);
  const auto v3 = runPixwright({"info", cases[6].path});
  EXPECT_EQ(v3.exitCode, 4);
  EXPECT_TRUE(contains(v3.err, "Unsupported level of WPG image")) << v3.err;

  if (::geteuid() != 0) {  // root reads every file
    const auto locked = good();
    ::chmod(locked.c_str(), 0);
    const auto r = runPixwright({"info", locked});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(contains(r.err, "Permission denied")) << r.err;
    ::chmod(locked.c_str(), 0600);
  }
}

TEST(Cli, UsageErrorsExitWithOne) {
  ::mkdir((wpgtest::tempDir() + "/sub").c_str(), 0700);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"convert", good()},
      {"convert", good(), "out.gif"},
      {"convert", "--dpi", "0", good(), "x.png"},
      {"convert", "--background", "mauve", good(), "x.png"},
      {"convert", "--png-level", "10", good(), "x.png"},
      {"convert", "--jobs", "many", "-o", wpgtest::tempDir(), good()},
      {"info", "--no-such-option", good()},
      {"thumbnail", "-s", "0", good(), "t.png"},
  };
  for (const auto& args : cases) {
    const auto r = runPixwright(args);
    EXPECT_EQ(r.exitCode, 1) << (args.empty() ? "(none)" : args[0]) << " " << r.err;
  }
  const auto help = runPixwright({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(contains(help.out, "Examples:"));
  EXPECT_TRUE(contains(runPixwright({"--version"}).out, "pixwright "));
}

TEST(Cli, InfoAsJson) {
  const auto ok = good();
  const auto bad = file(hosttest::textBytes("no"), "bad.wpg");
  const auto r = runPixwright({"info", "--json", ok, bad});
  EXPECT_EQ(r.exitCode, 6);
  for (const char* field :
       {"\"ok\": true", "\"format\": \"WordPerfect Graphics\"", "\"majorVersion\": 1",
        "\"minorVersion\": 0", "\"widthInches\": 2", "\"heightInches\": 1", "\"widthPixels\": 192",
        "\"heightPixels\": 96", "\"ok\": false", "\"exitCode\": 6",
        "\"error\": \"is not a WPG picture\""}) {
    EXPECT_TRUE(contains(r.out, field)) << field << " in " << r.out;
  }
  EXPECT_EQ(r.out.front(), '[');
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "]\n");
  // --dpi changes the pixel size, not the inches.
  const auto hi = runPixwright({"info", "--json", "--dpi", "300", ok});
  EXPECT_TRUE(contains(hi.out, "\"widthPixels\": 600")) << hi.out;
  EXPECT_TRUE(contains(hi.out, "\"widthInches\": 2")) << hi.out;
}

TEST(Cli, ConvertsToEachFormat) {
  const auto in = good();
  const std::string dir = wpgtest::tempDir();
  const struct {
    const char* ext;
    const char* magic;
  } cases[] = {{"png", "\x89PNG\r\n\x1a\n"}, {"svg", "<?xml"}, {"pdf", "%PDF-"}};
  for (const auto& c : cases) {
    const std::string out = dir + "/each." + c.ext;
    const auto r = runPixwright({"convert", in, out});
    ASSERT_EQ(r.exitCode, 0) << c.ext << ": " << r.err;
    EXPECT_EQ(hosttest::readFile(out).rfind(c.magic, 0), 0u) << c.ext;
  }
  // The SVG is as large as the layer, in CSS pixels; the PDF page in points.
  const std::string svg = hosttest::readFile(dir + "/each.svg");
  EXPECT_TRUE(contains(svg, "width=\"192")) << svg.substr(0, 300);
  EXPECT_TRUE(contains(svg, "height=\"96")) << svg.substr(0, 300);
  EXPECT_TRUE(contains(svg, "</svg>"));
  EXPECT_TRUE(contains(hosttest::readFile(dir + "/each.pdf"), "%%EOF"));

  // Other programs read them: an XML parser the SVG, pdfinfo the PDF.
  const auto xml = hosttest::runProgram(
      {"python3", "-c", "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])",
       dir + "/each.svg"});
  if (xml.exitCode != hosttest::kNotFound) {
    EXPECT_EQ(xml.exitCode, 0) << xml.err;
  }
  const auto pdf = hosttest::runProgram({"pdfinfo", dir + "/each.pdf"});
  if (pdf.exitCode != hosttest::kNotFound) {
    EXPECT_EQ(pdf.exitCode, 0) << pdf.err;
    // 192 x 96 layer pixels are as many points.
    EXPECT_TRUE(contains(pdf.out, "192 x 96 pts")) << pdf.out;
  }
}

TEST(Cli, PngHasTheLayerSizeTheBackgroundAndTheDpi) {
  const auto in = good();
  const std::string out = wpgtest::tempDir() + "/bg.png";
  auto r = runPixwright({"convert", "--background", "#336699", in, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto png = hosttest::readPng(out);
  ASSERT_EQ(png.width, 192u);
  ASSERT_EQ(png.height, 96u);
  EXPECT_EQ(png.at(96, 48), 0xFF336699u);
  EXPECT_EQ(png.at(2, 93), 0xFF000000u);

  r = runPixwright({"convert", in, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(hosttest::readPng(out).at(96, 48) >> 24, 0u) << "transparent by default";

  r = runPixwright({"convert", "--dpi", "192", in, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  png = hosttest::readPng(out);
  EXPECT_EQ(png.width, 384u);
  EXPECT_EQ(png.height, 192u);
}

TEST(Cli, WritesAPictureThatDrawsNothingBlankAtItsDeclaredSize) {
  wpgtest::Wpg1File empty;
  empty.start(2400, 1200).end();
  const std::string out = wpgtest::tempDir() + "/empty.png";
  const auto r =
      runPixwright({"convert", "--background", "white", file(empty.bytes(), "e.wpg"), out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto png = hosttest::readPng(out);
  ASSERT_EQ(png.width, 192u);
  ASSERT_EQ(png.height, 96u);
  EXPECT_EQ(png.at(96, 48), 0xFFFFFFFFu);
}

TEST(Cli, RefusesRastersOverThePixelLimit) {
  const auto in = file(hosttest::hugeSquare(), "huge.wpg");
  const std::string out = wpgtest::tempDir() + "/huge.png";
  const auto r = runPixwright({"convert", "--dpi", "9600", in, out});
  EXPECT_EQ(r.exitCode, 8);
  EXPECT_TRUE(contains(
      r.err, "more than the output limit of 50000000 pixels (--max-pixels N raises the limit)"))
      << r.err;
  struct stat st {};
  EXPECT_NE(::stat(out.c_str(), &st), 0) << "no partial output";
}

TEST(Cli, ReadsStandardInput) {
  const Bytes data = hosttest::cornerSquares();
  const std::string bytes(data.begin(), data.end());
  const std::string out = wpgtest::tempDir() + "/stdin.png";
  auto r = runPixwright({"convert", "-", out}, &bytes);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(hosttest::readPng(out).width, 192u);

  r = runPixwright({"info", "-"}, &bytes);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "-: WPG 1.0")) << r.out;

  const std::string junk = "not a picture";
  r = runPixwright({"convert", "-", out}, &junk);
  EXPECT_EQ(r.exitCode, 6);
  EXPECT_TRUE(contains(r.err, "standard input: is not a WPG picture")) << r.err;

  const std::string empty;
  r = runPixwright({"convert", "-", out}, &empty);
  EXPECT_EQ(r.exitCode, 6);
  EXPECT_TRUE(contains(r.err, "standard input: is empty")) << r.err;
}

TEST(Cli, BatchTriesEveryFileAndReturnsTheWorstCode) {
  const std::string outDir = wpgtest::tempDir() + "/batch";
  ::mkdir(outDir.c_str(), 0700);
  const std::vector<std::string> inputs = {
      file(hosttest::cornerSquares(), "one.wpg"),
      file(hosttest::textBytes("junk"), "two.wpg"),
      file(hosttest::cornerSquares(3), "three.wpg"),
      file(hosttest::cornerSquares(), "four.wpg"),
  };
  for (const char* jobs : {"1", "3"}) {
    std::vector<std::string> args = {"convert", "-o", outDir, "--format", "svg", "--jobs", jobs};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const auto r = runPixwright(args);
    EXPECT_EQ(r.exitCode, 6) << "jobs " << jobs << ": "
                             << r.err;  // not WPG (6) outranks unsupported (4)
    EXPECT_TRUE(contains(r.err, inputs[1] + ": is not a WPG picture")) << r.err;
    EXPECT_TRUE(contains(r.err, inputs[2] + ": is not supported")) << r.err;
    for (const char* name : {"/one.svg", "/four.svg"}) {
      EXPECT_EQ(hosttest::readFile(outDir + name).rfind("<?xml", 0), 0u) << jobs << name;
    }
    struct stat st {};
    EXPECT_NE(::stat((outDir + "/two.svg").c_str(), &st), 0);
    ::remove((outDir + "/one.svg").c_str());
    ::remove((outDir + "/four.svg").c_str());
  }
}

TEST(Cli, CheckThumbnailAndDump) {
  const auto ok = good();
  const auto text = file(hosttest::textBytes("text"), "c.txt");
  auto r = runPixwright({"check", ok, text});
  EXPECT_EQ(r.exitCode, 6);
  EXPECT_TRUE(contains(r.out, ok + ": WPG picture, version 1.0\n")) << r.out;
  EXPECT_TRUE(contains(r.out, text + ": not a WPG picture\n")) << r.out;

  const std::string thumb = wpgtest::tempDir() + "/thumb.png";
  r = runPixwright({"thumbnail", "-s", "64", ok, thumb});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto png = hosttest::readPng(thumb);
  EXPECT_EQ(png.width, 64u);
  EXPECT_EQ(png.height, 32u);

  r = runPixwright({"dump", ok});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "layer ")) << r.out;
  EXPECT_TRUE(contains(r.out, "fillRectangle")) << r.out;
}

TEST(Cli, WorksFromTheInstalledLayout) {
  const std::string prefix = wpgtest::tempDir() + "/prefix";
  const auto install =
      hosttest::runProgram({CMAKE_COMMAND, "--install", OWPG_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

  // The installed binary finds the installed filter, not the build's.
  const std::string installed = prefix + "/bin/pixwright";
  const auto r = hosttest::runProgram({installed, "info", good()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "192 x 96 px")) << r.out;

  for (const char* path :
       {"/" OWPG_INSTALL_LIBDIR "/pixwright/filters/owpg.so", "/share/man/man1/pixwright.1",
        "/share/thumbnailers/pixwright.thumbnailer", "/share/bash-completion/completions/pixwright",
        "/share/mime/packages/pixwright-wpg.xml", "/include/owpg/filter/boundary/host_records.h",
        "/include/owpg/filter/draw/raster_image.h", "/include/owpg/platform/playback/playback.h",
        "/" OWPG_INSTALL_LIBDIR "/pkgconfig/owpg.pc"}) {
    struct stat st {};
    EXPECT_EQ(::stat((prefix + path).c_str(), &st), 0) << path;
  }
  EXPECT_TRUE(contains(hosttest::readFile(prefix + "/share/thumbnailers/pixwright.thumbnailer"),
                       "Exec=pixwright thumbnail -s %s %i %o"));

  // The installed headers and pkg-config file are enough for another host
  // (owpg-contract: owpg itself is the C API's, with no C++ or cairo flags).
  const std::vector<std::string> env = {"PKG_CONFIG_PATH=" + prefix +
                                        "/" OWPG_INSTALL_LIBDIR "/pkgconfig"};
  const auto cFlags = hosttest::runProgram({"pkg-config", "--cflags", "owpg"}, nullptr, env);
  if (cFlags.exitCode == hosttest::kNotFound) GTEST_SKIP() << "no pkg-config";
  ASSERT_EQ(cFlags.exitCode, 0) << cFlags.err;
  EXPECT_EQ(cFlags.out, "-I" + prefix + "/include \n");
  const auto flags =
      hosttest::runProgram({"pkg-config", "--cflags", "owpg-contract"}, nullptr, env);
  if (flags.exitCode == hosttest::kNotFound) GTEST_SKIP() << "no pkg-config";
  ASSERT_EQ(flags.exitCode, 0) << flags.err;
  EXPECT_TRUE(contains(flags.out, "-I" + prefix + "/")) << flags.out;
  std::vector<std::string> compile = {CXX_COMPILER, "-std=c++20", "-fsyntax-only"};
  std::string word;
  for (char c : flags.out + " ") {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) compile.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  compile.push_back(THIRD_PARTY_HOST_SOURCE);
  const auto compiled = hosttest::runProgram(compile);
  EXPECT_EQ(compiled.exitCode, 0) << compiled.err;
}

}  // namespace
