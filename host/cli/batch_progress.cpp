// SPDX-License-Identifier: MIT
#include "host/cli/batch_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host::cli {
namespace {

constexpr int kBarWidth = 20;
// Redraws closer together than this only flicker.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr std::size_t kDefaultColumns = 80;

std::size_t terminalColumns() {
  struct winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

std::string tallyText(std::size_t count, const char* what,
                      const std::map<std::string, std::size_t>& reasons) {
  std::string text = std::to_string(count) + " " + what;
  if (count == 0 || reasons.empty()) return text;
  text += " (";
  bool first = true;
  for (const auto& [reason, n] : reasons) {
    text += (first ? "" : ", ") + std::to_string(n) + " " + reason;
    first = false;
  }
  return text + ")";
}

}  // namespace

std::string clockText(double seconds) {
  const long total = std::lround(std::max(seconds, 0.0));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

BatchProgress::BatchProgress(std::size_t total, bool draw)
    : total_(total), draw_(draw), start_(Clock::now()) {}

BatchProgress::~BatchProgress() { clear(); }

void BatchProgress::started(const std::string& name) {
  current_ = name;
  redraw(false);
}

void BatchProgress::finish(Tally& tally, const std::string& reason) {
  ++tally.count;
  if (!reason.empty()) ++tally.reasons[reason];
  redraw(converted_.count + skipped_.count + failed_.count == total_);
}

void BatchProgress::print(const std::string& text, std::FILE* to) {
  clear();
  std::fputs(text.c_str(), to);
  if (!text.empty() && text.back() != '\n') std::fputc('\n', to);
  // Standard output keeps its own buffering (a line at a time on a
  // terminal); its write errors are reported once, at exit.
  if (to == stderr) std::fflush(stderr);
  redraw(true);
}

std::string BatchProgress::summary() const {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  return tallyText(converted_.count, "converted", converted_.reasons) + ", " +
         tallyText(skipped_.count, "skipped", skipped_.reasons) + ", " +
         tallyText(failed_.count, "failed", failed_.reasons) + " in " + clockText(seconds);
}

std::string BatchProgress::line(Clock::time_point now, std::size_t width) const {
  const std::size_t done = converted_.count + skipped_.count + failed_.count;
  const int filled = total_ == 0 ? kBarWidth : static_cast<int>(done * kBarWidth / total_);
  std::string text = std::string(1, '[').append(filled, '#').append(kBarWidth - filled, '-') + "] ";
  text += std::to_string(done) + "/" + std::to_string(total_);
  if (failed_.count > 0) text += ", " + std::to_string(failed_.count) + " failed";
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  text += ", " + clockText(elapsed);
  // Skipped files cost nothing, so only the work done predicts the rest.
  const std::size_t worked = converted_.count + failed_.count;
  if (worked > 0 && done < total_) {
    text += ", ~" + clockText(elapsed / worked * static_cast<double>(total_ - done)) + " left";
  }
  if (text.size() >= width) return text.substr(0, width);
  if (!current_.empty() && done < total_) {
    const std::size_t room = width - text.size();
    if (current_.size() + 2 <= room) {
      text += "  " + current_;
    } else if (room > 6) {
      // The end of the path tells files apart; its start is the same folder.
      text += "  ..." + current_.substr(current_.size() - (room - 5));
    }
  }
  return text;
}

void BatchProgress::redraw(bool force) {
  if (!draw_) return;
  const auto now = Clock::now();
  if (!force && shown_ && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  const std::string text = line(now, terminalColumns() - 1);
  std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void BatchProgress::clear() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace host::cli
