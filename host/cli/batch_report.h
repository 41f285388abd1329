// SPDX-License-Identifier: MIT
// --report FILE: JSON Lines a scheduler reads back, one object per input as
// it finishes and a summary object last. Each line is written whole and
// flushed, so a report cut short by a kill still parses line by line.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace host::cli {

// What happened to one input.
struct ReportEntry {
  std::string input;
  std::optional<std::string> output;  // none for a file with no planned output
  std::string status;                 // "converted", "skipped" or "failed"
  std::string reason;                 // empty for converted
  int exitCode = 0;
  double seconds = 0;
  std::string message;  // the error, without "pixwright: <input>: "
};

struct ReportSummary {
  std::size_t converted = 0, skipped = 0, failed = 0, notTried = 0;
  std::map<std::string, std::size_t> skippedBy, failedBy;
  int exitCode = 0;
  double seconds = 0;
  std::string stoppedBy;  // "", "interrupted", "terminated" or "disk-full"
};

// The bytes of a name as base64 (RFC 4648, padded).
std::string base64(const std::string& bytes);

// The report's word for a summary's reason: "not WPG" -> "not-wpg".
std::string reportWord(const std::string& reason);

// One line, without its newline. A name that is not UTF-8 also comes as
// inputBase64 (outputBase64), its bytes as they are, to open it again.
std::string reportLine(const ReportEntry& entry);
std::string summaryLine(const ReportSummary& summary);

class ReportFile {
 public:
  ReportFile() = default;
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // "-" is standard output. The file is created or emptied; false after a
  // message. Nothing is written when never opened.
  bool open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  void write(const std::string& line);
  // Closes the file; false after a message when a write failed.
  bool close();

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  int error_ = 0;  // the first failed write's errno
};

}  // namespace host::cli
