// SPDX-License-Identifier: MIT
// The progress of a load on standard error, drawn only when it is a
// terminal; Ctrl-C during a load stops it through the filter's progress
// callback instead of killing the process half-way through an output file.
#pragma once

#include <cstdint>
#include <string>

#include "host/lib/filter_host.h"

namespace host::cli {

class ProgressBar final : public ProgressSink {
 public:
  // label names the file being loaded; draw false keeps the bar hidden
  // (the interrupt still cancels).
  ProgressBar(std::string label, bool draw);
  ~ProgressBar() override;
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  bool report(std::uint32_t total, std::int32_t current, const char* message) override;

  // True when standard error is a terminal and TERM is not "dumb".
  static bool terminalAttached();

 private:
  void drawLine(unsigned percent, const char* message);
  void clearLine();

  std::string label_;
  bool draw_;
  bool shown_ = false;
  int lastPercent_ = -1;
};

// Installs SIGINT and SIGTERM handlers that only record the interrupt
// while a load runs; a second signal ends the process as usual.
void watchInterrupts();
bool interrupted();
// The signal that interrupted (SIGINT or SIGTERM), or 0.
int interruptSignal();

}  // namespace host::cli
