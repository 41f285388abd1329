// SPDX-License-Identifier: MIT
// The one way the host writes an output file. A regular file is written as
// an unnamed (or hidden) temporary file in the destination's folder and
// takes the destination's name only once every byte is written, so a
// failure, a Ctrl-C or a crash leaves the earlier file, or nothing, and
// never half a picture. Standard output, devices, FIFOs and terminals are
// written in place and never removed. Nothing that existed before is ever
// unlinked, and a destination that is one of the inputs is refused before
// a byte is written.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace host {

// A file as the system knows it, so that two names of one file (hard or
// symbolic links, "a/../b") compare equal.
// Fixed-width, so every translation unit agrees whatever its file-offset
// settings (they change ino_t on 32-bit builds).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  // Follows symbolic links; nothing when the path leads to no file.
  static std::optional<FileIdentity> ofPath(const std::string& path);
  static std::optional<FileIdentity> ofDescriptor(int fd);
  bool operator==(const FileIdentity&) const = default;
};

// What a commit does to a regular file that is already at the destination.
enum class ExistingOutput {
  Replace,  // it is replaced in one step
  Keep,     // it is kept and the output fails with OutputFailure::Exists
};

enum class OutputFailure {
  None,
  SameAsInput,  // the destination is one of the inputs
  Exists,       // ExistingOutput::Keep and a file is there
  Folder,       // the destination is a folder
  System,       // the system refused (the message gives its reason)
  NoSpace,      // the disk is full, or the quota spent
};

struct OutputOptions {
  std::vector<FileIdentity> inputs;  // regular files never written over
  ExistingOutput existing = ExistingOutput::Replace;
};

class OutputFile {
 public:
  // Every write goes through here, so the first failure's reason is kept.
  static ssize_t writeCookie(void* self, const char* data, std::size_t size);

  // path "-" is standard output.
  explicit OutputFile(std::string path, OutputOptions options = {});
  ~OutputFile();  // abandons what was not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Prepares the destination for writing; on failure error reads
  // "cannot write <path>: <reason>" ("standard output" for "-") and
  // failure() says which kind.
  bool open(std::string& error);
  // Where the bytes go, between a successful open and commit or abandon.
  std::FILE* stream() const { return file_; }
  // Checks that every byte was written and gives the file its name.
  bool commit(std::string& error);
  // Drops the temporary file; the destination stays as it was.
  void abandon();

  const std::string& path() const { return path_; }
  OutputFailure failure() const { return failure_; }
  // True for a destination written in place (standard output, a device,
  // a FIFO): a failure may leave part of the output there.
  bool inPlace() const { return inPlace_; }

 private:
  bool fail(OutputFailure kind, const std::string& reason, std::string& error);
  bool attach(int fd, bool owned, std::string& error);
  bool openInPlace(const std::string& target, std::string& error);
  bool openTemporary(std::string& error);
  bool place(std::string& error);
  bool failToName(int code, std::string& error);
  bool failSystem(int code, std::string& error);
  void closeStream();

  std::string path_;
  OutputOptions options_;
  std::string target_;     // the destination after its symbolic links
  std::string temporary_;  // the temporary file's name once it has one
  std::FILE* file_ = nullptr;
  int fd_ = -1;
  bool ownsFd_ = false;
  int writeError_ = 0;  // the first failed write's errno
  bool inPlace_ = false;
  bool unnamed_ = false;     // an O_TMPFILE file, named only at commit
  bool replacing_ = false;   // a regular file is at the destination
  mode_t replacedMode_ = 0;  // its permissions, which the new file keeps
  OutputFailure failure_ = OutputFailure::None;
};

// The folder a path names its file in: "." for a bare name, "/" for a file
// at the root.
std::string folderOf(const std::string& path);

}  // namespace host
