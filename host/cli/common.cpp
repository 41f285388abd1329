// SPDX-License-Identifier: MIT
#include "host/cli/common.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/cli/exit_status.h"
#include "host/cli/progress_bar.h"
#include "host/lib/outcome.h"
#include "platform/system/windows.h"

namespace host::cli {
namespace {}  // namespace

void printError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, text.c_str());
}

void printFailure(const std::string& file, const Report& report) {
  printError((file == "-" ? "standard input" : file) + ": " +
             (report.message.empty() ? describe(report.outcome) : report.message));
}

int finishStandardStreams(int code) {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    const int reason = errno;
    printError(std::string("cannot write standard output: ") +
               (reason != 0 ? std::strerror(reason) : "a write failed"));
    code = std::max(code, kExitFailed);
  }
  if (std::fflush(stderr) != 0 || std::ferror(stderr) != 0) code = std::max(code, kExitFailed);
  return code;
}

int usageError(const std::string& command, const std::string& text) {
  printError((command.empty() ? "" : command + ": ") + text);
  // The help of the command at hand, which lists what it takes.
  std::fprintf(stderr, "Try '%s%s --help' for more information.\n", kProgramName,
               command.empty() ? "" : (" " + command).c_str());
  return kExitUsage;
}

bool applyDpi(const Arguments& args, const std::string& command) {
  const auto text = args.value("dpi");
  if (!text) return true;
  const auto dpi = parseNumber(*text, 1, kMaxDpi);
  if (!dpi) {
    usageError(command, "--dpi needs a whole number from 1 to " + std::to_string(kMaxDpi));
    return false;
  }
  platform::system::setScreenResolution(static_cast<int>(*dpi), static_cast<int>(*dpi));
  return true;
}

std::unique_ptr<FilterHost> openHost(const Arguments& args) {
  std::string error;
  auto host = FilterHost::open(args.value("filter").value_or(""), error);
  if (!host) printError(error);
  return host;
}

Source sourceFor(const std::string& operand) {
  // Standard input is read by the one request made of it, as far as the
  // picture goes.
  return operand == "-" ? Source::standardInput() : Source::file(operand);
}

OutputOptions outputOptionsFor(const std::string& operand) {
  OutputOptions options;
  const auto input =
      operand == "-" ? FileIdentity::ofDescriptor(STDIN_FILENO) : FileIdentity::ofPath(operand);
  if (input) options.inputs.push_back(*input);
  return options;
}

int loadOperand(FilterHost& host, const std::string& operand, LoadedOperand& loaded) {
  Report report;
  loaded.source = sourceFor(operand);
  watchInterrupts();
  {
    ProgressBar bar(operand, false);
    report = host.openPicture(loaded.source, loaded.picture, &bar);
  }
  if (!report.ok()) {
    printFailure(operand, report);
    return openFailureStatus(host, loaded.source, report);
  }
  printWarnings(operand, report);
  return kExitOk;
}

void printWarnings(const std::string& file, const Report& report) {
  for (const std::string& warning : report.warnings) printError(file + ": warning: " + warning);
}

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the
// byte there starts none (overlong forms and surrogates included).
std::size_t utf8SequenceAt(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

void appendEscape(std::string& out, unsigned char c) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
  out += escaped;
}

}  // namespace

bool isUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8SequenceAt(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8SequenceAt(text, i);
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // A control character, or a byte that is no UTF-8 (a file name in
        // another encoding): its value as a code point keeps the JSON valid.
        if (c < 0x20 || length == 0) {
          appendEscape(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace host::cli
