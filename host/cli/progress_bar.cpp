// SPDX-License-Identifier: MIT
#include "host/cli/progress_bar.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host::cli {
namespace {

volatile std::sig_atomic_t interruptSeen = 0;

void onInterrupt(int signal) {
  if (interruptSeen == 0) interruptSeen = signal;
  // The next one is not caught: a filter that stops asking would
  // otherwise leave the user no way out.
  std::signal(signal, SIG_DFL);
}

constexpr int kBarWidth = 30;

}  // namespace

void watchInterrupts() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // A scheduler's SIGTERM ends the work as Ctrl-C does.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() { return interruptSeen != 0; }

int interruptSignal() { return interruptSeen; }

ProgressBar::ProgressBar(std::string label, bool draw) : label_(std::move(label)), draw_(draw) {
  // The file's own name: a long path would wrap the line on a narrow terminal.
  if (const auto slash = label_.rfind('/');
      slash != std::string::npos && slash + 1 < label_.size()) {
    label_.erase(0, slash + 1);
  }
}

ProgressBar::~ProgressBar() { clearLine(); }

bool ProgressBar::terminalAttached() {
  const char* term = std::getenv("TERM");
  return ::isatty(STDERR_FILENO) == 1 && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

bool ProgressBar::report(std::uint32_t total, std::int32_t current, const char* message) {
  if (interrupted()) return false;
  if (!draw_) return true;
  if (current == -2) {
    clearLine();
    return true;
  }
  unsigned percent = 0;
  if (current > 0 && total > 0) {
    percent = static_cast<unsigned>(std::uint64_t(current) * 100 / total);
    if (percent > 100) percent = 100;
  }
  if (static_cast<int>(percent) != lastPercent_) drawLine(percent, message);
  return true;
}

void ProgressBar::drawLine(unsigned percent, const char* message) {
  lastPercent_ = static_cast<int>(percent);
  char bar[kBarWidth + 1];
  const int filled = static_cast<int>(percent) * kBarWidth / 100;
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '-';
  bar[kBarWidth] = '\0';
  std::fprintf(stderr, "\r%s [%s] %3u%% %s\x1b[K", label_.c_str(), bar, percent,
               message != nullptr ? message : "");
  std::fflush(stderr);
  shown_ = true;
}

void ProgressBar::clearLine() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace host::cli
