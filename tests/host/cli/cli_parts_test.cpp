// SPDX-License-Identifier: MIT
// The pieces of the command: option parsing, the worker pool and the
// interrupt that stops a load.
#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "host/cli/arguments.h"
#include "host/cli/batch.h"
#include "host/cli/batch_progress.h"
#include "host/cli/batch_report.h"
#include "host/cli/common.h"
#include "host/cli/input_tree.h"
#include "host/cli/progress_bar.h"
#include "host/cli/worker_pool.h"
#include "host/lib/outcome.h"

namespace {

using host::cli::Arguments;
using host::cli::OptionSpec;

const std::vector<OptionSpec> kOptions = {
    {"size", 's', true}, {"json", 0, false}, {"quiet", 'q', false}, {"output", 'o', true}};

TEST(Arguments, ReadsEveryFormOfOption) {
  const struct {
    std::vector<std::string> args;
    std::string size;  // "" when absent
    bool json;
    std::vector<std::string> operands;
  } cases[] = {
      {{"--size", "64", "a"}, "64", false, {"a"}},
      {{"--size=64", "a"}, "64", false, {"a"}},
      {{"-s", "64", "a"}, "64", false, {"a"}},
      {{"-s64", "a", "--json"}, "64", true, {"a"}},
      {{"a", "-", "b"}, "", false, {"a", "-", "b"}},
      {{"--", "--json", "-s"}, "", false, {"--json", "-s"}},
      {{"--size=", "x"}, "", false, {"x"}},
  };
  for (const auto& c : cases) {
    Arguments args;
    std::string error;
    ASSERT_TRUE(args.parse(c.args, kOptions, error)) << c.args[0] << ": " << error;
    EXPECT_EQ(args.value("size").value_or(""), c.size) << c.args[0];
    EXPECT_EQ(args.has("json"), c.json) << c.args[0];
    EXPECT_EQ(args.operands(), c.operands) << c.args[0];
  }
}

TEST(Arguments, BundlesShortOptionsAndTakesUnambiguousStartsOfLongOnes) {
  const std::vector<OptionSpec> options = {{"recursive", 'r'},  {"quiet", 'q'},
                                           {"jobs", 'j', true}, {"skip-existing", 0},
                                           {"size", 's', true}, {"null", '0'}};
  const struct {
    std::vector<std::string> args;
    std::set<std::string> flags;
    std::string jobs, size;
  } cases[] = {
      {{"-rq"}, {"recursive", "quiet"}, "", ""},
      {{"-rj4"}, {"recursive"}, "4", ""},
      {{"-qj", "4", "-0"}, {"quiet", "null"}, "4", ""},
      {{"--rec", "--sk"}, {"recursive", "skip-existing"}, "", ""},
      {{"--si=7", "--jo", "2"}, {}, "2", "7"},
      {{"-s", "-r"}, {}, "", "-r"},  // a value may start with a dash
  };
  for (const auto& c : cases) {
    Arguments args;
    std::string error;
    ASSERT_TRUE(args.parse(c.args, options, error)) << c.args[0] << ": " << error;
    for (const auto& o : options) {
      if (!o.takesValue) {
        EXPECT_EQ(args.has(o.name), c.flags.count(o.name) == 1) << c.args[0] << " " << o.name;
      }
    }
    EXPECT_EQ(args.value("jobs").value_or(""), c.jobs) << c.args[0];
    EXPECT_EQ(args.value("size").value_or(""), c.size) << c.args[0];
  }
  const struct {
    std::vector<std::string> args;
    const char* error;
  } refused[] = {
      {{"--s"}, "option --s is ambiguous: --skip-existing --size"},
      {{"-rx"}, "unknown option -x"},
      {{"-rj"}, "option -j needs a value"},
      {{"--qu=1"}, "option --quiet takes no value"},
      {{"--recursiv3"}, "unknown option --recursiv3 (did you mean --recursive?)"},
  };
  for (const auto& c : refused) {
    Arguments args;
    std::string error;
    EXPECT_FALSE(args.parse(c.args, options, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
  const std::vector<std::string> commands = {"info",  "convert",   "gallery",
                                             "check", "thumbnail", "dump"};
  EXPECT_EQ(host::cli::nearestName("conver", commands), "convert");
  EXPECT_EQ(host::cli::nearestName("thumb", commands), "thumbnail");
  EXPECT_EQ(host::cli::nearestName("chekc", commands), "check");
  EXPECT_EQ(host::cli::nearestName("resize", commands), "");
}

TEST(Arguments, RefusesWhatItDoesNotKnow) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--colour"}, "unknown option --colour"},        {{"-x"}, "unknown option -x"},
      {{"--size"}, "option --size needs a value"},      {{"a", "-s"}, "option -s needs a value"},
      {{"--json=yes"}, "option --json takes no value"},
  };
  for (const auto& c : cases) {
    Arguments args;
    std::string error;
    EXPECT_FALSE(args.parse(c.args, kOptions, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(host::cli::parseNumber("300", 1, 9600), 300);
  for (const char* bad : {"", "0", "9601", "-5", "12x", "99999999999999"}) {
    EXPECT_FALSE(host::cli::parseNumber(bad, 1, 9600)) << bad;
  }
}

TEST(WorkerPool, ReturnsTheWorstCodeOfAllJobs) {
  const std::vector<int> codes = {0, 3, 0, 4, 2, 0};
  for (int jobs : {1, 3}) {
    const int worst = host::cli::runInWorkers(
        codes.size(), jobs, [&](std::size_t i) { return codes[i]; }, [] { return false; });
    EXPECT_EQ(worst, 4) << jobs << " jobs";
  }
  // A worker that dies of a signal counts as a failure of the host.
  const int crashed = host::cli::runInWorkers(
      2, 2,
      [](std::size_t i) {
        if (i == 1) ::raise(SIGKILL);
        return 0;
      },
      [] { return false; });
  EXPECT_EQ(crashed, host::kExitFailed);
  // Once stop() says so, nothing more starts (workers are processes, so
  // the parent counts what it started).
  int started = 0;
  host::cli::runInWorkers(
      5, 1, [&](std::size_t) { return 0; }, [&] { return started == 2; },
      [&](std::size_t) { ++started; });
  EXPECT_EQ(started, 2);
}

TEST(WorkerPool, TellsHowEachWorkerEnded) {
  std::map<std::size_t, host::cli::WorkerResult> ended;
  host::cli::runInWorkers(
      3, 2,
      [](std::size_t i) {
        if (i == 0) std::fputs("first words\n", stderr);
        if (i == 1) ::raise(SIGKILL);
        return static_cast<int>(i);
      },
      [] { return false; }, {},
      [&](std::size_t i, const host::cli::WorkerResult& r) { ended[i] = r; });
  ASSERT_EQ(ended.size(), 3u);
  EXPECT_EQ(ended[0].exitCode, 0);
  EXPECT_EQ(ended[0].signal, 0);
  EXPECT_EQ(ended[0].errors, "first words\n");
  EXPECT_EQ(ended[1].exitCode, host::kExitFailed);
  EXPECT_EQ(ended[1].signal, SIGKILL);
  EXPECT_EQ(ended[1].errors, "");
  EXPECT_EQ(ended[2].exitCode, 2);
  EXPECT_EQ(host::cli::describeSignal(SIGKILL), "was killed by signal 9 (Killed)");
}

TEST(JsonString, EscapesWhatJsonMustAndBytesThatAreNoUtf8) {
  const struct {
    std::string text, json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c\n\t\r", "\"a\\\"b\\\\c\\n\\t\\r\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"caf\xE9", "\"caf\\u00e9\""},                             // Latin-1
      {"\xC0\xAF", "\"\\u00c0\\u00af\""},                        // an overlong '/'
      {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},             // a surrogate
      {"\xE2\x82", "\"\\u00e2\\u0082\""},                        // cut short
      {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // past U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(host::cli::jsonString(c.text), c.json) << c.json;
}

TEST(ProgressBar, InterruptStopsTheLoad) {
  host::cli::ProgressBar bar("file.wpg", false);
  EXPECT_TRUE(bar.report(100, -1, "loading..."));
  EXPECT_TRUE(bar.report(100, 50, "loading..."));
  host::cli::watchInterrupts();
  ASSERT_FALSE(host::cli::interrupted());
  ::raise(SIGINT);
  EXPECT_TRUE(host::cli::interrupted());
  EXPECT_FALSE(bar.report(100, 60, "loading..."));
}

}  // namespace

namespace {

using host::cli::BatchProgress;

TEST(BatchProgress, OneLineTellsDoneFailedTimeAndTheCurrentFile) {
  BatchProgress progress(10, false);
  const auto start = BatchProgress::Clock::now();
  EXPECT_EQ(progress.line(start, 80), "[--------------------] 0/10, 0:00");
  progress.started("clipart/ANIMALS/CAT.WPG");
  progress.converted();
  progress.converted();
  progress.failed("damaged");
  progress.skipped("exist");
  // Four done, three of them worked in 30 s: six left take about a minute.
  EXPECT_EQ(progress.line(start + std::chrono::seconds(30), 80),
            "[########------------] 4/10, 1 failed, 0:30, ~1:00 left  clipart/ANIMALS/CAT.WPG");
  // A narrow terminal keeps the end of the path, which tells files apart.
  EXPECT_EQ(progress.line(start + std::chrono::seconds(30), 60),
            "[########------------] 4/10, 1 failed, 0:30, ~1:00 left");
  EXPECT_EQ(progress.line(start + std::chrono::seconds(30), 70),
            "[########------------] 4/10, 1 failed, 0:30, ~1:00 left  ...LS/CAT.WPG");
  EXPECT_EQ(progress.summary().substr(0, 54),
            "2 converted, 1 skipped (1 exist), 1 failed (1 damaged)");
  EXPECT_EQ(host::cli::clockText(3725), "1:02:05");
}

TEST(BatchSettings, JobsDefaultToTheCoresAndPoliciesExcludeEachOther) {
  const std::vector<OptionSpec> options = host::cli::batchOptions();
  const struct {
    std::vector<std::string> args;
    bool ok;
    int jobs;  // 0: the number of cores
  } cases[] = {
      {{}, true, 0},
      {{"-j", "3"}, true, 3},
      {{"--jobs", "0"}, false, 0},
      {{"--overwrite", "--skip-existing"}, false, 0},
      {{"-q", "-v"}, false, 0},
      {{"--flatten", "sideways"}, false, 0},
      {{"--ext", "wpg,"}, false, 0},
  };
  for (const auto& c : cases) {
    Arguments args;
    std::string error;
    ASSERT_TRUE(args.parse(c.args, options, error)) << error;
    host::cli::BatchSettings settings;
    EXPECT_EQ(host::cli::parseBatchSettings(args, "convert", settings), c.ok)
        << (c.args.empty() ? "(none)" : c.args[0]);
    if (c.ok) {
      EXPECT_EQ(settings.jobs, c.jobs == 0 ? host::cli::availableCores() : c.jobs);
    }
  }
  EXPECT_GE(host::cli::availableCores(), 1);
}

TEST(BatchSettings, JobsFollowTheControlGroupsCpuQuota) {
  std::string folder = (std::filesystem::temp_directory_path() / "owpg-cgroup-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string root = folder;
  std::filesystem::create_directories(root + "/slice/job");
  const auto write = [&](const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen((root + path).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  write("/cpu.max", "max 100000\n");
  write("/slice/cpu.max", "300000 100000\n");
  write("/slice/job/cpu.max", "max 100000\n");
  const struct {
    const char* cgroup;
    int limit;
  } cases[] = {
      {"0::/slice/job\n", 3},  // a quota above holds below
      {"0::/\n", 0},           // none set
      {"0::/slice\n", 3},
      {"12:cpu:/x\n", 0},  // version 1 lines are not read
      {"", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::cli::cgroupCpuLimit(root, c.cgroup), c.limit) << c.cgroup;
  write("/slice/job/cpu.max", "150000 100000\n");  // 1.5 CPUs: two workers
  EXPECT_EQ(host::cli::cgroupCpuLimit(root, "0::/slice/job\n"), 2);
  std::filesystem::remove_all(root);
}

TEST(Report, LinesAreJsonWithTheBytesOfNamesThatAreNoUtf8) {
  host::cli::ReportEntry entry{
      "in/CAF\xC9.WPG",      std::string("out/CAF\xC9.png"), "failed", "not WPG", 6, 0.25,
      "is not a WPG picture"};
  EXPECT_EQ(host::cli::reportLine(entry),
            "{\"input\": \"in/CAF\\u00c9.WPG\", \"inputBase64\": \"aW4vQ0FGyS5XUEc=\", "
            "\"output\": \"out/CAF\\u00c9.png\", \"outputBase64\": \"b3V0L0NBRskucG5n\", "
            "\"status\": \"failed\", \"reason\": \"not-wpg\", \"exitCode\": 6, \"seconds\": 0.250, "
            "\"message\": \"is not a WPG picture\"}");
  EXPECT_EQ(host::cli::reportLine({"a.wpg", std::nullopt, "converted", "", 0, 0, ""}),
            "{\"input\": \"a.wpg\", \"output\": null, \"status\": \"converted\", \"reason\": null, "
            "\"exitCode\": 0, \"seconds\": 0.000}");
  for (const auto& [bytes, text] :
       std::vector<std::pair<std::string, std::string>>{{"", ""},
                                                        {"f", "Zg=="},
                                                        {"fo", "Zm8="},
                                                        {"foo", "Zm9v"},
                                                        {std::string("\xff\xfe\0", 3), "//4A"}}) {
    EXPECT_EQ(host::cli::base64(bytes), text);
  }
}

TEST(InputTree, ExtensionsMatchInAnyCase) {
  const auto wpg = *host::cli::parseExtensions("wpg");
  const auto two = *host::cli::parseExtensions(".WPG,Wp");
  const struct {
    const char* name;
    bool wpg, two;
  } cases[] = {{"CAT.WPG", true, true},       {"cat.wpg", true, true}, {"CAT.Wp", false, true},
               {"CAT.WPG.BAK", false, false}, {"WPG", false, false},   {".wpg", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(host::cli::hasExtension(c.name, wpg), c.wpg) << c.name;
    EXPECT_EQ(host::cli::hasExtension(c.name, two), c.two) << c.name;
  }
  EXPECT_TRUE(host::cli::parseExtensions("*")->empty());
  EXPECT_FALSE(host::cli::parseExtensions(""));
  EXPECT_FALSE(host::cli::parseExtensions("a/b"));
}

}  // namespace
