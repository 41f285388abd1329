#include "host/cli/common.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/cli/progress_bar.h"
#include "host/lib/outcome.h"
#include "platform/system/windows.h"

namespace host::cli {
namespace {

constexpr std::size_t kStdinChunk = 1 << 16;
constexpr std::uint64_t kMaxStdinBytes = UINT32_MAX;

}  // namespace

void printError(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, text.c_str());
}

void printFailure(const std::string& file, const Report& report) {
  printError(file + ": " + (report.message.empty() ? describe(report.outcome) : report.message));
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
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgramName);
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

bool readStandardInput(std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::uint8_t chunk[kStdinChunk];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
    if (n > 0) {
      if (bytes.size() + n > kMaxStdinBytes) return false;
      try {
        bytes.insert(bytes.end(), chunk, chunk + n);
      } catch (const std::bad_alloc&) {
        bytes.clear();
        return false;
      }
    }
    if (n < sizeof chunk) return std::ferror(stdin) == 0;
  }
}

bool sourceFor(const std::string& operand, std::vector<std::uint8_t>& bytes, Source& source,
               Report& report) {
  if (operand != "-") {
    source = Source::file(operand);
    return true;
  }
  if (!readStandardInput(bytes)) {
    report = {Outcome::Unreadable, "cannot be read (a read failed, or it is larger than 4 GiB or than memory allows)"};
    return false;
  }
  source = Source::memory(bytes, "standard input");
  return true;
}

OutputOptions outputOptionsFor(const std::string& operand) {
  OutputOptions options;
  const auto input = operand == "-" ? FileIdentity::ofDescriptor(STDIN_FILENO)
                                    : FileIdentity::ofPath(operand);
  if (input) options.inputs.push_back(*input);
  return options;
}

int loadOperand(FilterHost& host, const std::string& operand, LoadedOperand& loaded) {
  Report report;
  if (sourceFor(operand, loaded.bytes, loaded.source, report)) {
    watchInterrupts();
    ProgressBar bar(operand, false);
    report = host.load(loaded.source, loaded.layer, &bar);
  }
  if (!report.ok()) {
    printFailure(operand, report);
    return exitCodeOf(report.outcome);
  }
  return kExitOk;
}

void sizeEmptyLayer(FilterHost& host, const Source& source, const Layer& layer,
                    std::int32_t& width, std::int32_t& height) {
  if (layer.width() > 0 && layer.height() > 0) return;
  FileInfo info;
  const bool known = host.info(source, info).ok();
  width = known && info.widthPixels > 0 ? info.widthPixels : 1;
  height = known && info.heightPixels > 0 ? info.heightPixels : 1;
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

}  // namespace host::cli
