// SPDX-License-Identifier: MIT
#include "host/cli/batch_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "host/cli/common.h"

namespace host::cli {
std::string base64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += digits[(v >> shift) & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

namespace {

void appendName(std::string& out, const char* key, const std::string& name) {
  out += std::string("\"") + key + "\": " + jsonString(name);
  if (!isUtf8(name)) out += std::string(", \"") + key + "Base64\": \"" + base64(name) + "\"";
}

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

std::string countsObject(const std::map<std::string, std::size_t>& counts) {
  std::string out = "{";
  for (const auto& [reason, n] : counts) {
    out += (out.size() > 1 ? ", " : "") + jsonString(reportWord(reason)) + ": " + std::to_string(n);
  }
  return out + "}";
}

}  // namespace

std::string reportWord(const std::string& reason) {
  std::string word;
  for (const char c : reason) {
    word += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return word;
}

std::string reportLine(const ReportEntry& entry) {
  std::string out = "{";
  appendName(out, "input", entry.input);
  out += ", ";
  if (entry.output) {
    appendName(out, "output", *entry.output);
  } else {
    out += "\"output\": null";
  }
  out += ", \"status\": " + jsonString(entry.status);
  out += ", \"reason\": " +
         (entry.reason.empty() ? std::string("null") : jsonString(reportWord(entry.reason)));
  out += ", \"exitCode\": " + std::to_string(entry.exitCode);
  out += ", \"seconds\": " + seconds(entry.seconds);
  if (!entry.message.empty()) out += ", \"message\": " + jsonString(entry.message);
  return out + "}";
}

std::string summaryLine(const ReportSummary& s) {
  return "{\"summary\": {\"converted\": " + std::to_string(s.converted) +
         ", \"skipped\": " + std::to_string(s.skipped) +
         ", \"failed\": " + std::to_string(s.failed) +
         ", \"notTried\": " + std::to_string(s.notTried) +
         ", \"skippedBy\": " + countsObject(s.skippedBy) +
         ", \"failedBy\": " + countsObject(s.failedBy) +
         ", \"exitCode\": " + std::to_string(s.exitCode) + ", \"seconds\": " + seconds(s.seconds) +
         ", \"stoppedBy\": " +
         (s.stoppedBy.empty() ? std::string("null") : jsonString(s.stoppedBy)) + "}}";
}

ReportFile::~ReportFile() { close(); }

bool ReportFile::open(const std::string& path) {
  path_ = path;
  if (path == "-") {
    file_ = stdout;
    return true;
  }
  // A plain file, appended to as inputs finish: a report is read while it
  // grows, and what a killed run wrote is kept.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || (file_ = ::fdopen(fd, "w")) == nullptr) {
    printError("cannot write the report " + path + ": " + std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  return true;
}

void ReportFile::write(const std::string& line) {
  if (file_ == nullptr) return;
  if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) < 0 ||
      std::fflush(file_) != 0) {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  }
}

bool ReportFile::close() {
  if (file_ == nullptr) return error_ == 0;
  if ((std::fflush(file_) != 0 || std::ferror(file_) != 0) && error_ == 0)
    error_ = errno != 0 ? errno : EIO;
  if (file_ != stdout && std::fclose(file_) != 0 && error_ == 0) error_ = errno;
  file_ = nullptr;
  if (error_ != 0 && path_ == "-") {
    // Told here, where the reason is known, and so not again at exit.
    printError(std::string("cannot write standard output: ") + std::strerror(error_));
    std::clearerr(stdout);
  } else if (error_ != 0) {
    printError("cannot write the report " + path_ + ": " + std::strerror(error_));
  }
  return error_ == 0;
}

}  // namespace host::cli
