// SPDX-License-Identifier: MIT
// pixwright as a scheduler's worker: the exit status of each cause through
// every command, the --report a batch writes (read back as JSON), file
// lists with --base and --shard, a full disk that stops a batch, and
// SIGTERM ending a batch as Ctrl-C does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "tests/host/cli/run_command.h"
#include "tests/host/fixtures.h"

namespace {

namespace fs = std::filesystem;
using hosttest::runPixwright;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string freshDir(const std::string& name) {
  const std::string dir = wpgtest::tempDir() + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string put(const std::string& path, const hosttest::Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  return wpgtest::writeTempFile(bytes, fs::relative(path, wpgtest::tempDir()).string());
}

// A picture inside another container: its signature 512 bytes in, after
// a compound-document header.
hosttest::Bytes wrapped(const hosttest::Bytes& picture) {
  hosttest::Bytes b = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  b.resize(512, 0);
  b.insert(b.end(), picture.begin(), picture.end());
  return b;
}

// The lines of a report as "input status reason exitCode", the input
// below root, read by a JSON parser; the summary as "summary <fields>".
std::vector<std::string> reportLines(const std::string& report, const std::string& root) {
  const std::string script = R"(
import base64, json, sys
root = sys.argv[2]
for line in open(sys.argv[1], encoding="utf-8"):
    o = json.loads(line)
    if "summary" in o:
        s = o["summary"]
        print("summary", s["converted"], s["skipped"], s["failed"], s["notTried"], s["exitCode"],
              s["stoppedBy"])
        continue
    name = base64.b64decode(o["inputBase64"]) if "inputBase64" in o else o["input"].encode()
    name = name.decode("utf-8", "replace").replace("\n", "\\n")
    print(name[len(root) + 1:] if name.startswith(root + "/") else name, o["status"], o["reason"],
          o["exitCode"])
)";
  const auto r = hosttest::runProgram({"python3", "-c", script, report, root});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Input {
  const char* name;
  hosttest::Bytes bytes;  // empty: the file does not exist
  int check, info, convert;
  const char* reason;  // the report's, when the file is named in a list
};

std::vector<Input> causes() {
  hosttest::Bytes good = hosttest::cornerSquares();
  hosttest::Bytes document = good;
  document[9] = 10;  // the family's signature on a word-processor document
  return {
      {"good.wpg", good, 0, 0, 0, "None"},
      {"wrapped.wpg", wrapped(good), 0, 0, 0, "None"},
      {"damaged.wpg", hosttest::Bytes(good.begin(), good.begin() + 30), 0, 3, 3, "damaged"},
      {"notes.wpg", hosttest::textBytes("plain text, no picture"), 6, 6, 6, "not-wpg"},
      {"letter.wpg", document, 6, 6, 6, "not-wpg"},
      {"locked.wpg", hosttest::cornerSquares(1, 0x1234), 0, 4, 4, "unsupported"},
      {"three.wpg", hosttest::cornerSquares(3), 0, 4, 4, "unsupported"},
      {"absent.wpg", {}, 2, 2, 2, "unreadable"},
  };
}

TEST(CliReport, EachCauseHasItsStatusInEveryCommandAndItsWordInTheReport) {
  const std::string in = freshDir("causes");
  const std::string list = in + "/list";
  std::string names;
  for (const auto& c : causes()) {
    const std::string path = in + "/" + c.name;
    if (!c.bytes.empty()) put(path, c.bytes);
    names += path + "\n";
  }
  wpgtest::writeTempFile(hosttest::textBytes(names), "causes/list");
  for (const auto& c : causes()) {
    SCOPED_TRACE(c.name);
    const std::string path = in + "/" + c.name;
    EXPECT_EQ(runPixwright({"check", path}).exitCode, c.check);
    EXPECT_EQ(runPixwright({"info", path}).exitCode, c.info);
    EXPECT_EQ(runPixwright({"convert", path, in + "/single.png"}).exitCode, c.convert);
    fs::remove(in + "/single.png");
  }

  // The same files named in a list: each tried, each reported.
  const std::string out = freshDir("causes-out");
  auto r = runPixwright(
      {"convert", "-q", "-o", out, "--files-from", list, "--report", out + "/r.jsonl"});
  EXPECT_EQ(r.exitCode, 6) << r.err;  // the highest of them
  std::set<std::string> expected;
  for (const auto& c : causes()) {
    expected.insert(std::string(c.name) + (c.convert == 0 ? " converted " : " failed ") + c.reason +
                    " " + std::to_string(c.convert));
  }
  auto lines = reportLines(out + "/r.jsonl", in);
  ASSERT_EQ(lines.size(), causes().size() + 1);
  EXPECT_EQ(lines.back(), "summary 2 0 6 0 6 None");
  lines.pop_back();
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected);

  // In a folder, what is no picture is skipped, not failed.
  r = runPixwright({"convert", "-q", "-o", freshDir("causes-folder"), "--report", "-", in});
  EXPECT_EQ(r.exitCode, 4) << r.err;
  for (const char* skipped : {"/notes.wpg", "/letter.wpg"}) {
    EXPECT_TRUE(contains(
        r.out, "{\"input\": \"" + in + skipped +
                   "\", \"output\": null, \"status\": \"skipped\", \"reason\": \"not-wpg\""))
        << skipped << ": " << r.out;
  }

  // info --json-lines: an object a line, then the summary.
  r = runPixwright({"info", "--json-lines", in + "/good.wpg", in + "/damaged.wpg"});
  EXPECT_EQ(r.exitCode, 3);
  std::istringstream info(r.out);
  std::vector<std::string> infoLines;
  for (std::string line; std::getline(info, line);) infoLines.push_back(line);
  ASSERT_EQ(infoLines.size(), 3u) << r.out;
  EXPECT_EQ(infoLines[0].rfind("{\"file\": \"" + in + "/good.wpg\", \"ok\": true", 0), 0u)
      << infoLines[0];
  EXPECT_TRUE(contains(infoLines[1], "\"ok\": false, \"exitCode\": 3")) << infoLines[1];
  EXPECT_EQ(infoLines[2], "{\"summary\": {\"files\": 2, \"failed\": 1, \"exitCode\": 3}}");
}

TEST(CliReport, ReportsLimitsClashesAndSkipsApartAndKeepsNamesThatAreNoUtf8) {
  const std::string in = freshDir("report-in");
  put(in + "/a/CAT.WPG", hosttest::cornerSquares());
  put(in + "/a/CAT.wpg", hosttest::cornerSquares());  // the same output name
  put(in + "/HUGE.WPG", hosttest::hugeSquare());
  put(in + "/CAF\xC9.WPG", hosttest::cornerSquares());  // Latin-1, as old archives name files
  put(in + "/b/OLD.WPG", hosttest::cornerSquares());
  const std::string out = freshDir("report-out");
  put(out + "/b/OLD.png", hosttest::textBytes("kept"));
  const auto r = runPixwright({"convert", "-r", "--max-pixels", "1000000", "--skip-existing", "-o",
                               out, in, "--report", out + "/r.jsonl"});
  EXPECT_EQ(r.exitCode, 8) << r.err;  // the limit is the highest status here
  // The summary counts the limit apart from the other failures.
  EXPECT_TRUE(contains(r.err, "1 skipped (1 exist), 2 failed (1 limit, 1 name clash)")) << r.err;
  const auto lines = reportLines(out + "/r.jsonl", in);
  const std::vector<std::string> expected = {
      "CAF\xEF\xBF\xBD.WPG converted None 0",  // decoded from its bytes
      "HUGE.WPG failed limit 8",
      "a/CAT.WPG converted None 0",
      "a/CAT.wpg failed name-clash 7",
      "b/OLD.WPG skipped exist 0",
      "summary 2 1 2 0 8 None",
  };
  EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.end()),
            std::multiset<std::string>(expected.begin(), expected.end()));
  // The name's own bytes come back as base64, and open the file again.
  const std::string report = hosttest::readFile(out + "/r.jsonl");
  EXPECT_TRUE(contains(report, "\"inputBase64\": \"")) << report;
  EXPECT_TRUE(fs::exists(out + "/CAF\xC9.png"));
}

TEST(CliReport, FileListsKeepTheTreeBelowBaseAndShardsSplitThemWhole) {
  const std::string in = freshDir("list-in");
  std::vector<std::string> paths;
  for (const char* name :
       {"ANIMALS/CAT.WPG", "ANIMALS/BIRDS/OWL.WPG", "SIGNS/STOP.WPG", "new\nline.wpg", "TOP.WPG"}) {
    paths.push_back(put(in + "/" + name, hosttest::cornerSquares()));
  }
  std::string nul;
  for (const auto& p : paths) nul += p + std::string(1, '\0');
  const hosttest::Bytes list(nul.begin(), nul.end());

  // NUL-separated on standard input, mirrored below --base.
  const std::string out = freshDir("list-out");
  auto r = runPixwright({"convert", "-o", out, "--base", in, "--files-from", "-", "-0"}, &nul);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const char* made :
       {"ANIMALS/CAT.png", "ANIMALS/BIRDS/OWL.png", "SIGNS/STOP.png", "new\nline.png", "TOP.png"}) {
    EXPECT_TRUE(fs::exists(out + "/" + made)) << made;
  }
  // Without --base, named files are written flat, as on the command line.
  const std::string flat = freshDir("list-flat");
  const std::string lines = paths[0] + "\n" + paths[2] + "\n\n";
  r = runPixwright({"convert", "-o", flat, "--files-from", "-"}, &lines);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(flat + "/CAT.png"));
  EXPECT_TRUE(fs::exists(flat + "/STOP.png"));
  // A file outside --base fails alone.
  const std::string other = put(freshDir("list-other") + "/X.WPG", hosttest::cornerSquares());
  r = runPixwright({"convert", "-q", "-o", freshDir("list-outside"), "--base", in + "/ANIMALS",
                    paths[0], other});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_TRUE(contains(r.err, other + ": is not below the --base folder " + in + "/ANIMALS"))
      << r.err;

  // Three shards of one list take every file once, whatever order it is in.
  std::multiset<std::string> taken;
  for (int i = 1; i <= 3; ++i) {
    const std::string shard = freshDir("list-shard");
    std::string reversed;
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) reversed += *it + std::string(1, '\0');
    const std::string& given = i == 2 ? reversed : nul;
    r = runPixwright({"convert", "-q", "-o", shard, "--base", in, "-0", "--files-from", "-",
                      "--shard", std::to_string(i) + "/3", "--report", shard + "/r.jsonl"},
                     &given);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto reported = reportLines(shard + "/r.jsonl", in);
    ASSERT_FALSE(reported.empty());
    reported.pop_back();
    EXPECT_EQ(reported.size(), i == 3 ? 1u : 2u) << i;
    taken.insert(reported.begin(), reported.end());
  }
  EXPECT_EQ(taken.size(), paths.size());
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), paths.size())
      << "a file taken twice";

  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--shard", "0/3"}, {"--shard", "4/3"}, {"--shard", "1"}, {"-0"}}) {
    r = runPixwright({"convert", "-o", out, in, bad[0], bad.size() > 1 ? bad[1] : "--quiet"});
    EXPECT_EQ(r.exitCode, 1) << bad[0];
    EXPECT_TRUE(contains(r.err, "Try 'pixwright convert --help'")) << r.err;
  }
  // The report is never written over an input.
  const std::string before = hosttest::readFile(paths[0]);
  r = runPixwright({"convert", "-o", freshDir("list-report"), paths[0], "--report", paths[0]});
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.err, "pixwright: cannot write the report " + paths[0] + ": it is also an input\n");
  EXPECT_EQ(hosttest::readFile(paths[0]), before);
  r = runPixwright({"convert", "-o", out, "--files-from", in + "/no-such-list"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(contains(r.err, "cannot read the file list " + in + "/no-such-list")) << r.err;
}

TEST(CliReport, AFullDiskStopsTheBatchWithOneMessage) {
  const std::string in = freshDir("full-in");
  const std::string out = freshDir("full-out");
  for (int i = 0; i < 6; ++i) {
    std::string name = "P";
    name += std::to_string(i);
    put(in + "/" + name + ".WPG", hosttest::cornerSquares());
    // Every output leads to a device that is always full.
    fs::create_symlink("/dev/full", out + "/" + name + ".png");
  }
  const auto r = runPixwright(
      {"convert", "-j", "1", "--overwrite", "-o", out, in, "--report", in + "/r.jsonl"});
  EXPECT_EQ(r.exitCode, 9) << r.err;
  const auto time = r.err.rfind(" in 0:");
  ASSERT_NE(time, std::string::npos) << r.err;
  EXPECT_EQ(r.err.substr(0, time),
            "pixwright: " + in + "/P0.WPG: cannot write " + out +
                "/P0.png: No space left on device\n"
                "pixwright: the disk is full: the batch stopped with 5 files not tried\n"
                "pixwright: 0 converted, 0 skipped, 1 failed (1 disk full)");
  EXPECT_TRUE(r.err.ends_with(", stopped: disk full (5 not tried)\n")) << r.err;
  const auto lines = reportLines(in + "/r.jsonl", in);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"P0.WPG failed disk-full 9", "summary 0 0 1 5 9 disk-full"}));
}

TEST(CliReport, SigtermEndsABatchAsCtrlCDoes) {
  const std::string in = freshDir("term-in");
  // Pictures that each take a while to load, so the batch is still at work.
  wpgtest::Wpg1File file;
  file.start(2400, 1200);
  for (int i = 0; i < 1000000; ++i) file.record(0x30, {});
  file.end();
  for (int i = 0; i < 60; ++i) put(in + "/S" + std::to_string(100 + i) + ".WPG", file.bytes());
  const std::string out = freshDir("term-out");
  const std::string report = out + "/r.jsonl";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const std::string errPath = out + "/err";
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> args = {PIXWRIGHT_BINARY, "convert", "-j",       "2",   "-o",
                                   out + "/png",     in,        "--report", report};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string filter = "PIXWRIGHT_FILTER_PATH=" OWPG_FILTER_MODULE;
  char* envp[] = {filter.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Once a file is done, the batch is under way.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (hosttest::readFile(report).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
  EXPECT_EQ(WEXITSTATUS(status), 143);
  const std::string err = hosttest::readFile(errPath);
  EXPECT_TRUE(contains(err, ", terminated (")) << err;
  const auto lines = reportLines(report, in);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("summary ", 0), 0u);
  EXPECT_TRUE(lines.back().ends_with(" 143 terminated")) << lines.back();
  EXPECT_LT(lines.size(), 60u) << "files were still started after the signal";
}

}  // namespace
