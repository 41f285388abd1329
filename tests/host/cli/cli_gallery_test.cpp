// SPDX-License-Identifier: MIT
// pixwright gallery: the files it writes and the page that shows them.
// (The page in a real browser: gallery_browser_test.sh.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

namespace fs = std::filesystem;
using hosttest::runPixwright;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Gallery, ShowsEveryPictureWithItsLinksOrItsError) {
  const std::string in = wpgtest::tempDir() + "/gallery-in";
  const std::string out = wpgtest::tempDir() + "/gallery-out";
  fs::remove_all(in);
  fs::remove_all(out);
  fs::create_directories(in + "/ANIMALS");
  const hosttest::Bytes good = hosttest::cornerSquares();
  wpgtest::writeTempFile(good, "gallery-in/ANIMALS/CAT.WPG");
  wpgtest::writeTempFile(hosttest::Bytes(good.begin(), good.begin() + 30), "gallery-in/BROKEN.WPG");
  wpgtest::writeTempFile(good, "gallery-in/<b>&\"x\".wpg");
  wpgtest::writeTempFile(hosttest::textBytes("notes"), "gallery-in/NOTES.WPG");

  auto r = runPixwright({"gallery", "-q", "-o", out, "-r", in});
  EXPECT_EQ(r.exitCode, 3) << r.err;  // BROKEN.WPG is damaged
  EXPECT_TRUE(contains(r.err, in + "/BROKEN.WPG: is a damaged WPG picture")) << r.err;
  const std::string page = hosttest::readFile(out + "/index.html");
  ASSERT_FALSE(page.empty());
  EXPECT_FALSE(contains(page, "<script"));
  EXPECT_TRUE(contains(page, "<h2>ANIMALS</h2>")) << page;
  EXPECT_TRUE(contains(page, "3 pictures, 1 with errors")) << page;
  EXPECT_FALSE(contains(page, "NOTES")) << "not a picture, so not shown";
  // Each link leads to a file that is there, relative to the page.
  for (const char* link :
       {"href=\"full/ANIMALS/CAT.png\"", "href=\"full/ANIMALS/CAT.svg\"",
        "src=\"thumbs/ANIMALS/CAT.png\"", "WPG 1.0, 2.00 x 1.00 in, 192 x 96 px"}) {
    EXPECT_TRUE(contains(page, link)) << link;
  }
  EXPECT_EQ(hosttest::readPng(out + "/full/ANIMALS/CAT.png").width, 192u);
  EXPECT_EQ(hosttest::readPng(out + "/thumbs/ANIMALS/CAT.png").width, 200u);
  EXPECT_EQ(hosttest::readFile(out + "/full/ANIMALS/CAT.svg").rfind("<?xml", 0), 0u);
  // Names are text, never markup, and links are percent-encoded.
  EXPECT_TRUE(contains(page, "&lt;b&gt;&amp;&quot;x&quot;.wpg")) << page;
  EXPECT_TRUE(contains(page, "href=\"full/%3Cb%3E%26%22x%22.png\"")) << page;
  EXPECT_TRUE(fs::exists(out + "/full/<b>&\"x\".png"));
  EXPECT_TRUE(contains(page, "<div class=\"error\">is a damaged WPG picture</div>")) << page;

  // A second run keeps what is there unless told otherwise.
  r = runPixwright({"gallery", "-q", "-o", out, "-r", in});
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_TRUE(contains(r.err, out + "/index.html exists")) << r.err;
  EXPECT_EQ(hosttest::readFile(out + "/index.html"), page);
  r = runPixwright({"gallery", "-q", "-o", out, "-r", "--skip-existing", in});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(hosttest::readFile(out + "/index.html"), page) << "kept pictures are still shown";
}

TEST(Gallery, ABigTreeGetsAnIndexOfFoldersAndAPageForEach) {
  const std::string in = wpgtest::tempDir() + "/big-in";
  const std::string out = wpgtest::tempDir() + "/big-out";
  fs::remove_all(in);
  fs::remove_all(out);
  const hosttest::Bytes good = hosttest::cornerSquares();
  for (const char* name : {"TOP.WPG", "A/ONE.WPG", "A/TWO.WPG", "A/<b>/X.WPG"}) {
    fs::create_directories(fs::path(in + "/" + name).parent_path());
    wpgtest::writeTempFile(good, std::string("big-in/") + name);
  }
  wpgtest::writeTempFile(hosttest::Bytes(good.begin(), good.begin() + 30), "big-in/A/CUT.WPG");
  const auto r =
      runPixwright({"gallery", "-q", "-r", "--page-limit", "4", "-o", out, in, "--report", "-"});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  // The report: a line for each picture and the summary, nothing else.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6) << r.out;
  EXPECT_TRUE(contains(
      r.out,
      "{\"input\": \"" + in + "/A/CUT.WPG\", \"output\": \"" + out +
          "/full/A/CUT.png\", \"status\": \"failed\", \"reason\": \"damaged\", \"exitCode\": 3"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "{\"summary\": {\"converted\": 4, \"skipped\": 0, \"failed\": 1,"))
      << r.out;
  const std::string index = hosttest::readFile(out + "/index.html");
  EXPECT_FALSE(contains(index, "<img")) << index;
  EXPECT_TRUE(contains(index, "5 pictures, 1 with errors in 3 folders")) << index;
  // Folders in order, each with its own count, names as text.
  const std::vector<std::string> links = {
      "<li><a href=\"pages/folder-1.html\">(top folder)</a> <span class=\"meta\">1 picture</span></li>",
      "<li><a href=\"pages/folder-2.html\">A</a> <span class=\"meta\">3 pictures, 1 with errors</span></li>",
      "<li><a href=\"pages/folder-3.html\">A/&lt;b&gt;</a> <span class=\"meta\">1 picture</span></li>"};
  std::size_t at = 0;
  for (const auto& link : links) {
    const auto found = index.find(link, at);
    EXPECT_NE(found, std::string::npos) << link << "\n" << index;
    at = found == std::string::npos ? at : found;
  }
  // A folder page holds its own pictures, linked from where it sits.
  const std::string page = hosttest::readFile(out + "/pages/folder-2.html");
  EXPECT_TRUE(contains(page, "<a href=\"../index.html\">All folders</a>")) << page;
  EXPECT_TRUE(contains(page, "<img loading=\"lazy\" src=\"../thumbs/A/ONE.png\"")) << page;
  EXPECT_TRUE(contains(page, "href=\"../full/A/TWO.svg\"")) << page;
  EXPECT_TRUE(contains(page, "<div class=\"error\">is a damaged WPG picture</div>")) << page;
  EXPECT_FALSE(contains(page, "X.png")) << "a subfolder's picture is on its own page";
  EXPECT_TRUE(fs::exists(out + "/thumbs/A/ONE.png"));
  // At or under the limit, one page as before, with lazy thumbnails.
  const auto small =
      runPixwright({"gallery", "-q", "-r", "--page-limit", "5", "--overwrite", "-o", out, in});
  EXPECT_EQ(small.exitCode, 3) << small.err;
  const std::string one = hosttest::readFile(out + "/index.html");
  EXPECT_TRUE(contains(one, "<h2>A/&lt;b&gt;</h2>")) << one;
  EXPECT_TRUE(contains(one, "<img loading=\"lazy\" src=\"thumbs/A/ONE.png\"")) << one;
}

}  // namespace
