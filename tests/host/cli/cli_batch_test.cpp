// SPDX-License-Identifier: MIT
// pixwright convert -o on files and folders: the tree it writes, names that
// clash, outputs that exist, inputs it must never write over, and what a
// batch prints.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A fresh folder for one test.
std::string freshDir(const std::string& name) {
  const std::string dir = wpgtest::tempDir() + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void put(const std::string& path, const hosttest::Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  wpgtest::writeTempFile(bytes, fs::relative(path, wpgtest::tempDir()).string());
}

void putText(const std::string& path, const std::string& text) {
  put(path, hosttest::textBytes(text));
}

// Clip art as it comes: upper-case names in folders, a file that only has
// the name, notes, and a picture under a name without the extension.
std::string clipArt(const std::string& name) {
  const std::string in = freshDir(name);
  put(in + "/ANIMALS/CAT.WPG", hosttest::cornerSquares());
  put(in + "/ANIMALS/BIRDS/OWL.wpg", hosttest::cornerSquares());
  put(in + "/SIGN.Wpg", hosttest::manySquares(3));
  putText(in + "/ANIMALS/FAKE.WPG", "not a picture");
  putText(in + "/README.TXT", "notes");
  put(in + "/ANIMALS/DOG.DAT", hosttest::cornerSquares());
  return in;
}

TEST(Batch, MirrorsAFolderTreeAndRecognisesPicturesByContent) {
  const std::string in = clipArt("tree-in");
  const std::string out = wpgtest::tempDir() + "/tree-out/not/yet/there";
  fs::remove_all(wpgtest::tempDir() + "/tree-out");
  auto r = runPixwright({"convert", "-o", out, "-r", in});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* made : {"/ANIMALS/CAT.png", "/ANIMALS/BIRDS/OWL.png", "/SIGN.png"}) {
    EXPECT_GT(hosttest::readPng(out + made).width, 0u) << made;
  }
  // FAKE.WPG has the name but not the content; the others lack the name.
  for (const char* left : {"/ANIMALS/FAKE.png", "/README.png", "/ANIMALS/DOG.png"}) {
    EXPECT_FALSE(exists(out + left)) << left;
  }
  EXPECT_TRUE(contains(r.err, "3 converted, 1 skipped (1 not WPG), 0 failed")) << r.err;

  // Without -r only the folder's own files; --ext picks other names, in any case.
  const std::string flat = freshDir("tree-flat");
  r = runPixwright({"convert", "-o", flat, in});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(exists(flat + "/SIGN.png"));
  EXPECT_FALSE(exists(flat + "/ANIMALS"));
  const std::string dat = freshDir("tree-dat");
  r = runPixwright({"convert", "-o", dat, "-r", "--ext", "dat", in});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(exists(dat + "/ANIMALS/DOG.png"));
  EXPECT_FALSE(exists(dat + "/ANIMALS/CAT.png"));
  const std::string all = freshDir("tree-all");
  r = runPixwright({"convert", "-o", all, "-r", "--ext", "*", in});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(exists(all + "/ANIMALS/DOG.png"));
  EXPECT_TRUE(exists(all + "/ANIMALS/CAT.png"));
  EXPECT_TRUE(contains(r.err, "4 converted, 2 skipped (2 not WPG)")) << r.err;
}

TEST(Batch, NamesThatClashAreErrorsUnlessFlattenNamesThemApart) {
  // What find | xargs hands over: the same name from several folders.
  const std::string in = freshDir("clash-in");
  const std::vector<std::string> inputs = {in + "/a/CAT.WPG", in + "/b/CAT.WPG", in + "/c/DOG.WPG"};
  put(inputs[0], hosttest::cornerSquares());
  put(inputs[1], hosttest::manySquares(3));
  put(inputs[2], hosttest::cornerSquares());
  const struct {
    std::vector<std::string> flatten;
    int code;
    std::vector<std::string> written;
  } cases[] = {
      {{}, 7, {"CAT.png", "DOG.png"}},
      {{"--flatten=number"}, 0, {"CAT.png", "CAT-2.png", "DOG.png"}},
      {{"--flatten", "path"}, 0, {}},  // named after the whole input path
  };
  for (const auto& c : cases) {
    const std::string out = freshDir("clash-out");
    std::vector<std::string> args = {"convert", "-o", out};
    args.insert(args.end(), c.flatten.begin(), c.flatten.end());
    args.insert(args.end(), inputs.begin(), inputs.end());
    const auto r = runPixwright(args);
    const std::string label = c.flatten.empty() ? "no --flatten" : c.flatten.back();
    EXPECT_EQ(r.exitCode, c.code) << label << ": " << r.err;
    for (const auto& name : c.written)
      EXPECT_TRUE(exists(out + "/" + name)) << label << " " << name;
    if (c.code != 0) {
      // The second CAT is refused by name, the first is kept, DOG still converted.
      EXPECT_TRUE(contains(
          r.err, inputs[1] + ": clashes with " + inputs[0] + ": both would be written to " + out +
                     "/CAT.png (--flatten=path or --flatten=number names them apart)"))
          << r.err;
      EXPECT_EQ(hosttest::readPng(out + "/CAT.png").at(2, 93), 0xFF000000u);
      EXPECT_TRUE(contains(r.err, "2 converted, 0 skipped, 1 failed (1 name clash)")) << r.err;
    }
    if (c.flatten.size() == 2) {
      std::size_t files = 0;
      for (const auto& entry : fs::directory_iterator(out)) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        EXPECT_TRUE(contains(entry.path().filename().string(), "_")) << entry.path();
        ++files;
      }
      EXPECT_EQ(files, 3u);
    }
  }
  // In a tree, the folders keep the names apart; two spellings of one
  // name in one folder still clash.
  const std::string tree = freshDir("clash-tree");
  put(tree + "/x/CAT.wpg", hosttest::cornerSquares());
  put(tree + "/x/CAT.WPG", hosttest::cornerSquares());
  put(tree + "/y/CAT.WPG", hosttest::cornerSquares());
  const std::string out = freshDir("clash-tree-out");
  const auto r = runPixwright({"convert", "-o", out, "-r", tree});
  EXPECT_EQ(r.exitCode, 7) << r.err;
  EXPECT_TRUE(exists(out + "/x/CAT.png"));
  EXPECT_TRUE(exists(out + "/y/CAT.png"));
  EXPECT_TRUE(contains(r.err, "1 failed (1 name clash)")) << r.err;
  // --flatten=path would join the same folder to both: only numbering helps.
  EXPECT_TRUE(contains(r.err, "/x/CAT.png (--flatten=number names them apart)\n")) << r.err;
}

TEST(Batch, AnExistingOutputIsReplacedOnlyWhenAsked) {
  const std::string in = freshDir("exist-in");
  put(in + "/CAT.WPG", hosttest::cornerSquares());
  const std::string stale = "an older file the user keeps";
  const struct {
    std::vector<std::string> option;
    bool inputNewer;
    int code;
    bool replaced;
    const char* summary;
  } cases[] = {
      {{}, true, 7, false, "1 failed (1 exist)"},
      {{"--overwrite"}, false, 0, true, "1 converted"},
      {{"--skip-existing"}, true, 0, false, "1 skipped (1 exist)"},
      {{"--newer"}, true, 0, true, "1 converted"},
      {{"--newer"}, false, 0, false, "1 skipped (1 up to date)"},
  };
  for (const auto& c : cases) {
    const std::string out = freshDir("exist-out");
    putText(out + "/CAT.png", stale);
    // Modification times a second apart, in the order the case asks.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(in + "/CAT.WPG", c.inputNewer ? now : now - std::chrono::hours(1));
    fs::last_write_time(out + "/CAT.png", c.inputNewer ? now - std::chrono::hours(1) : now);
    std::vector<std::string> args = {"convert", "-o", out};
    args.insert(args.end(), c.option.begin(), c.option.end());
    args.push_back(in);
    const auto r = runPixwright(args);
    const std::string label =
        (c.option.empty() ? "default" : c.option[0]) + (c.inputNewer ? " newer input" : "");
    EXPECT_EQ(r.exitCode, c.code) << label << ": " << r.err;
    EXPECT_EQ(hosttest::readFile(out + "/CAT.png") == stale, !c.replaced) << label;
    EXPECT_TRUE(contains(r.err, c.summary)) << label << ": " << r.err;
  }
  EXPECT_EQ(runPixwright({"convert", "-o", in, "--overwrite", "--newer", in}).exitCode, 1);
}

TEST(Batch, NeverWritesOverAnInput) {
  const std::string dir = freshDir("same");
  const std::string picture = dir + "/x.wpg";
  put(picture, hosttest::cornerSquares());
  const std::string original = hosttest::readFile(picture);

  // The output named as the input.
  auto r = runPixwright({"convert", "-f", "png", picture, picture});
  EXPECT_EQ(r.exitCode, 7) << r.err;
  EXPECT_EQ(hosttest::readFile(picture), original);
  put(picture, hosttest::cornerSquares());

  // An output in the batch that is a link to the input, even with --overwrite.
  const std::string out = freshDir("same-out");
  fs::create_symlink(picture, out + "/x.png");
  r = runPixwright({"convert", "-o", out, "--overwrite", picture});
  EXPECT_EQ(r.exitCode, 7) << r.err;
  EXPECT_TRUE(contains(r.err, picture + ": cannot write " + out + "/x.png: it is also the input"))
      << r.err;
  EXPECT_EQ(hosttest::readFile(picture), original);

  // A picture whose name is its output's: converting a folder into itself.
  const std::string png = freshDir("same-png");
  put(png + "/y.png", hosttest::cornerSquares());
  const std::string before = hosttest::readFile(png + "/y.png");
  r = runPixwright({"convert", "-o", png, "--ext", "png", "--overwrite", png});
  EXPECT_EQ(r.exitCode, 7) << r.err;
  EXPECT_EQ(hosttest::readFile(png + "/y.png"), before);

  // The same file named twice is converted once, not a clash.
  const std::string twice = freshDir("twice-out");
  r = runPixwright({"convert", "-o", twice, dir, picture});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "1 converted, 1 skipped (1 given twice)")) << r.err;
}

TEST(Batch, PrintsOneSummaryNotALineAFile) {
  const std::string in = clipArt("quiet-in");
  const struct {
    const char* option;
    bool summary;
    bool fileLines;
  } cases[] = {{nullptr, true, false}, {"--quiet", false, false}, {"--verbose", true, true}};
  for (const auto& c : cases) {
    const std::string out = freshDir("quiet-out");
    std::vector<std::string> args = {"convert", "-o", out, "-r", in};
    if (c.option != nullptr) args.push_back(c.option);
    const auto r = runPixwright(args);
    const char* label = c.option != nullptr ? c.option : "default";
    ASSERT_EQ(r.exitCode, 0) << label << ": " << r.err;
    // The summary goes to standard error, so standard output holds only
    // what -v asks for.
    EXPECT_EQ(contains(r.err, "pixwright: 3 converted, 1 skipped (1 not WPG), 0 failed in 0:0"),
              c.summary)
        << label << ": " << r.err;
    EXPECT_EQ(contains(r.out, in + "/ANIMALS/CAT.WPG -> " + out + "/ANIMALS/CAT.png\n"),
              c.fileLines)
        << label << ": " << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.summary ? 1 : 0)
        << label << ": " << r.err;
    if (!c.fileLines) {
      EXPECT_EQ(r.out, "") << label;
    }
  }
}

}  // namespace

namespace {

TEST(Batch, TellsOfLinksInAFolderThatLeadNowhereOrLoop) {
  const std::string in = freshDir("links-in");
  put(in + "/CAT.WPG", hosttest::cornerSquares());
  fs::create_symlink(in + "/GONE.WPG.old", in + "/GONE.WPG");
  fs::create_symlink("LOOP.WPG", in + "/LOOP.WPG");
  fs::create_symlink("notes.txt", in + "/notes.lnk");  // not a name the batch takes: no word
  const std::string out = freshDir("links-out");
  auto r = runPixwright({"convert", "-o", out, in, "--report", out + "/r.jsonl"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The summary's time left out.
  EXPECT_EQ(r.err.substr(0, r.err.rfind(" in ")),
            "pixwright: " + in +
                "/GONE.WPG: skipped: a link that leads nowhere\n"
                "pixwright: " +
                in +
                "/LOOP.WPG: skipped: a link that loops\n"
                "pixwright: 1 converted, 2 skipped (2 broken link), 0 failed");
  EXPECT_TRUE(contains(hosttest::readFile(out + "/r.jsonl"),
                       "{\"input\": \"" + in +
                           "/LOOP.WPG\", \"output\": null, \"status\": \"skipped\", "
                           "\"reason\": \"broken-link\", \"exitCode\": 0"));
  r = runPixwright({"info", in});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "pixwright: " + in +
                       "/GONE.WPG: skipped: a link that leads nowhere\n"
                       "pixwright: " +
                       in + "/LOOP.WPG: skipped: a link that loops\n");
}

}  // namespace
