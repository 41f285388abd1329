// SPDX-License-Identifier: MIT
// What the subcommands share: opening the filter, the --dpi and --filter
// options, reading standard input and reporting a file's failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/cli/arguments.h"
#include "host/lib/filter_host.h"
#include "host/lib/input_bytes.h"
#include "host/lib/layer.h"
#include "host/lib/output_file.h"
#include "host/limits.h"

namespace host::cli {

inline constexpr const char* kProgramName = "pixwright";

// The options every file command takes.
inline const OptionSpec kFilterOption{"filter", 0, true, "PATH",
                                      "the filter module to load (a file or its folder)"};
inline const OptionSpec kDpiOption{"dpi", 0, true, "N",
                                   "screen resolution that sets the pixel size (default 96)"};

// "pixwright: <text>" on standard error.
void printError(const std::string& text);
// "pixwright: <file>: <message>".
void printFailure(const std::string& file, const Report& report);
// "pixwright: <file>: warning: <text>" for each part a load left out.
void printWarnings(const std::string& file, const Report& report);
// Flushes standard output and checks both standard streams: a write that
// failed (a full disk, a closed pipe) turns code into kExitFailed at least,
// with a message when standard error still takes one.
int finishStandardStreams(int code);
// A usage error: the message and a pointer to --help; returns kExitUsage.
int usageError(const std::string& command, const std::string& text);

// Applies --dpi to the virtual screen; false (after a message) when the
// value is not a number from 1 to kMaxDpi.
bool applyDpi(const Arguments& args, const std::string& command);

// Loads the filter named by --filter (or found the usual way); null after a
// message.
std::unique_ptr<FilterHost> openHost(const Arguments& args);

// The source an operand names: "-" is standard input.
Source sourceFor(const std::string& operand);

// Output options that refuse to write over operand ("-": standard input).
OutputOptions outputOptionsFor(const std::string& operand);

// One operand loaded by a command that reads a single picture.
struct LoadedOperand {
  Source source;
  Picture picture;
};

// Loads operand with Ctrl-C watched; on failure prints why and returns the
// exit code, else kExitOk.
int loadOperand(FilterHost& host, const std::string& operand, LoadedOperand& loaded);

// Text in JSON string notation, quotes included. Well-formed UTF-8 is kept
// as it is; a byte that is not part of any (a file name in another
// encoding) is written as the \u escape of its value, as Latin-1 reads it.
std::string jsonString(const std::string& text);
// True when text is well-formed UTF-8 throughout.
bool isUtf8(const std::string& text);

}  // namespace host::cli
