// SPDX-License-Identifier: MIT
// One line of progress for a whole batch on standard error: files done of
// the total, failures so far, time spent and left, and the file at work.
// Messages about single files are printed above it, the bar redrawn under
// them. At the end, one summary line counts what was converted, skipped
// and failed, by reason.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

namespace host::cli {

class BatchProgress {
 public:
  using Clock = std::chrono::steady_clock;

  // draw false keeps the bar off (not a terminal, or --quiet).
  BatchProgress(std::size_t total, bool draw);
  ~BatchProgress();
  BatchProgress(const BatchProgress&) = delete;
  BatchProgress& operator=(const BatchProgress&) = delete;

  void started(const std::string& name);
  // One file is done; reason is empty for success, else a short word for
  // the summary ("damaged", "exists").
  void converted() { finish(converted_, ""); }
  void skipped(const std::string& reason) { finish(skipped_, reason); }
  void failed(const std::string& reason) { finish(failed_, reason); }
  // Text for the user (one or more whole lines), printed above the bar on
  // standard error, or standard output when to says so.
  void print(const std::string& text, std::FILE* to = stderr);

  // "12 converted, 1 skipped (1 up to date), 2 failed (1 damaged, 1 exists) in 0:03"
  std::string summary() const;
  // The bar as it reads at now, at most width columns.
  std::string line(Clock::time_point now, std::size_t width) const;

  std::size_t failures() const { return failed_.count; }

 private:
  struct Tally {
    std::size_t count = 0;
    std::map<std::string, std::size_t> reasons;
  };
  void finish(Tally& tally, const std::string& reason);
  void redraw(bool force);
  void clear();

  std::size_t total_;
  bool draw_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point lastDraw_{};
  std::string current_;
  Tally converted_, skipped_, failed_;
};

// "0:42", "1:02:03".
std::string clockText(double seconds);

}  // namespace host::cli
