// SPDX-License-Identifier: MIT
// What pixwright leaves at an output path: a complete picture or what was
// there before, never half a file, never a removed device, link or input.
// Each test works in a folder of its own and lists all of it afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"
#include "tests/host/folder_contents.h"

namespace {

using hosttest::Bytes;
using hosttest::runPixwright;

const std::string kPngMagic = "\x89PNG\r\n\x1a\n";

std::string freshFolder(const std::string& name) {
  const std::string dir = wpgtest::tempDir() + "/" + name;
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::string put(const std::string& dir, const std::string& name, const std::string& bytes) {
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

std::string goodPicture() {
  const Bytes b = hosttest::cornerSquares();
  return std::string(b.begin(), b.end());
}

using hosttest::contentsOf;

TEST(CliOutput, NeverWritesOverItsInput) {
  const std::string dir = freshFolder("same");
  const std::string picture = goodPicture();
  // A WPG file that happens to be called .png.
  const std::string same = put(dir, "same.png", picture);
  ::symlink("same.png", (dir + "/link.png").c_str());
  ::link(same.c_str(), (dir + "/hard.png").c_str());
  const auto before = contentsOf(dir);
  const struct {
    std::vector<std::string> args;
    std::string input, output;
  } cases[] = {
      {{"convert", same, same}, same, same},
      {{"convert", same, dir + "/link.png"}, same, dir + "/link.png"},
      {{"convert", dir + "/link.png", dir + "/hard.png"}, dir + "/link.png", dir + "/hard.png"},
      {{"convert", same, dir + "/../same/same.png"}, same, dir + "/../same/same.png"},
      {{"thumbnail", same, dir + "/hard.png"}, same, dir + "/hard.png"},
  };
  for (const auto& c : cases) {
    const auto r = runPixwright(c.args);
    EXPECT_EQ(r.exitCode, 7) << c.output;
    EXPECT_EQ(r.err,
              "pixwright: " + c.input + ": cannot write " + c.output + ": it is also the input\n");
    EXPECT_EQ(contentsOf(dir), before) << c.output;
  }
  // Standard output that is the input, opened for appending.
  const auto r = runPixwright({"convert", "--format", "png", same, "-"}, nullptr, {}, same.c_str());
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.err, "pixwright: " + same + ": cannot write standard output: it is also the input\n");
  EXPECT_EQ(contentsOf(dir), before);

  // In a batch, where a file named .png is converted into its own folder.
  const std::string out = freshFolder("same-batch");
  const std::string first = put(out, "first.wpg", picture);
  const std::string second = put(out, "second.png", picture);
  const auto batch = runPixwright({"convert", "-q", "-o", out, first, second});
  EXPECT_EQ(batch.exitCode, 7);
  EXPECT_EQ(batch.err, "pixwright: " + second + ": cannot write " + out +
                           "/second.png: it is also the input\n");
  EXPECT_EQ(hosttest::readFile(second), picture);
  EXPECT_EQ(hosttest::readFile(out + "/first.png").rfind(kPngMagic, 0), 0u);
}

TEST(CliOutput, AFailedConversionKeepsTheEarlierFileAndLeavesNoOther) {
  const std::string dir = freshFolder("earlier");
  const std::string in = put(dir, "in.wpg", goodPicture());
  const std::string huge = put(dir, "huge.wpg", [] {
    const Bytes b = hosttest::hugeSquare();
    return std::string(b.begin(), b.end());
  }());
  const std::string damaged = put(dir, "cut.wpg", goodPicture().substr(0, 30));
  const std::string out = put(dir, "out.png", "the earlier picture");
  const auto before = contentsOf(dir);
  const struct {
    std::vector<std::string> args;
    int code;
    std::string file, errEnd;  // the message is "pixwright: <file>: ...<errEnd>"
  } cases[] = {
      {{"convert", damaged, out}, 3, damaged, "is a damaged WPG picture\n"},
      {{"convert", "--dpi", "9600", huge, out},
       8,
       huge,
       "pixels, more than the output limit of 50000000 pixels (--max-pixels N raises the limit)\n"},
  };
  for (const auto& c : cases) {
    const auto r = runPixwright(c.args);
    EXPECT_EQ(r.exitCode, c.code);
    EXPECT_EQ(r.err.rfind("pixwright: " + c.file + ": ", 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with(c.errEnd)) << r.err;
    EXPECT_EQ(contentsOf(dir), before);
  }

  // A success replaces it in one step and keeps its permissions.
  ::chmod(out.c_str(), 0640);
  const auto r = runPixwright({"convert", in, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  auto after = contentsOf(dir);
  EXPECT_EQ(after.at("out.png").rfind(kPngMagic, 0), 0u);
  after.erase("out.png");
  auto expected = before;
  expected.erase("out.png");
  EXPECT_EQ(after, expected) << "no temporary file is left";
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(CliOutput, WritesDevicesAndLinksInPlaceAndNeverRemovesThem) {
  const std::string dir = freshFolder("devices");
  const std::string in = put(dir, "in.wpg", goodPicture());
  ::symlink("/dev/full", (dir + "/full.png").c_str());
  ::symlink("/proc/self/fd/1", (dir + "/stdout.png").c_str());
  // A device node of our own, where the system lets us make one (root).
  const bool ownNode = ::mknod((dir + "/node.png").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  const auto before = contentsOf(dir);

  for (const std::string name : {"full.png", "node.png"}) {
    if (name == "node.png" && !ownNode) continue;
    const auto r = runPixwright({"convert", in, dir + "/" + name});
    EXPECT_EQ(r.exitCode, 9) << name;
    EXPECT_EQ(r.err, "pixwright: " + in + ": cannot write " + dir + "/" + name +
                         ": No space left on device\n");
    EXPECT_EQ(contentsOf(dir), before) << name;
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // A link to standard output writes there.
  const auto r = runPixwright({"convert", in, dir + "/stdout.png"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind(kPngMagic, 0), 0u);
  EXPECT_EQ(contentsOf(dir), before);

  // "-" itself, when standard output is full.
  const auto full = runPixwright({"convert", "--format", "png", in, "-"}, nullptr, {}, "/dev/full");
  EXPECT_EQ(full.exitCode, 9);
  EXPECT_EQ(full.err,
            "pixwright: " + in + ": cannot write standard output: No space left on device\n");
}

TEST(CliOutput, RefusesAFifoNobodyReadsAndAFolderAtOnce) {
  const std::string dir = freshFolder("fifo");
  const std::string in = put(dir, "in.wpg", goodPicture());
  ASSERT_EQ(::mkfifo((dir + "/pipe.png").c_str(), 0600), 0);
  ::mkdir((dir + "/folder.png").c_str(), 0700);
  const auto before = contentsOf(dir);
  const struct {
    std::string output, reason;
  } cases[] = {
      {dir + "/pipe.png", "nothing reads from it"},
      {dir + "/folder.png", "is a folder"},
      {dir + "/absent/out.png", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const auto r = runPixwright({"convert", in, c.output});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(r.exitCode, 5) << c.output;
    EXPECT_EQ(r.err, "pixwright: " + in + ": cannot write " + c.output + ": " + c.reason + "\n");
    EXPECT_EQ(contentsOf(dir), before) << c.output;
  }
}

}  // namespace

namespace {

TEST(CliOutput, TheSameInputGivesTheSameBytesWhateverTheTimeAndLocale) {
  const std::string dir = freshFolder("reproducible");
  const std::string in = put(dir, "in.wpg", goodPicture());
  for (const char* format : {"png", "svg", "pdf"}) {
    std::string first;
    int run = 0;
    for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8", "LC_ALL=de_DE.UTF-8"}) {
      const std::string out = dir + "/out-" + std::to_string(++run) + "." + format;
      const auto r = runPixwright({"convert", in, out}, nullptr, {locale, "TZ=Asia/Tokyo"});
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const std::string bytes = hosttest::readFile(out);
      if (first.empty()) first = bytes;
      EXPECT_EQ(bytes, first) << format << " " << locale;
      if (run == 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a clock that moved
    }
    if (std::string(format) == "pdf") {
      EXPECT_EQ(first.find("/CreationDate"), std::string::npos);
    }
  }
  // A build's date, when one is given, as PDF writes dates.
  const auto r =
      runPixwright({"convert", in, dir + "/dated.pdf"}, nullptr, {"SOURCE_DATE_EPOCH=1700000000"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(hosttest::readFile(dir + "/dated.pdf").find("/CreationDate (20231114221320Z)"),
            std::string::npos);
  for (const char* bad : {"SOURCE_DATE_EPOCH=soon", "SOURCE_DATE_EPOCH=-5", "SOURCE_DATE_EPOCH="}) {
    ASSERT_EQ(runPixwright({"convert", in, dir + "/undated.pdf"}, nullptr, {bad}).exitCode, 0);
    EXPECT_EQ(hosttest::readFile(dir + "/undated.pdf").find("/CreationDate"), std::string::npos)
        << bad;
  }
}

}  // namespace
