// SPDX-License-Identifier: MIT
#include "host/lib/output_file.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/limits.h"

namespace host {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// The path a chain of symbolic links leads to when its last link points
// at nothing yet: writing through a link keeps the link.
std::string followLinks(std::string path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return path;
    link.resize(static_cast<std::size_t>(n));
    if (link[0] != '/') {
      const auto slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = link;
  }
  return path;  // a loop: the open below reports it
}

// The name of an existing file after every symbolic link, so that the new
// file replaces it and its links keep leading to it.
std::string realFile(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved = real;
  std::free(real);
  return resolved;
}

std::string temporaryName(const std::string& target, int attempt) {
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  return folder + "." + name.substr(0, kKeptNameLength) + "." + std::to_string(::getpid()) + "-" +
         std::to_string(attempt) + ".tmp";
}

std::string systemReason(int code) {
  if (code == ENXIO) return "nothing reads from it";
  return code != 0 ? std::strerror(code) : "a write failed";
}

}  // namespace

std::optional<FileIdentity> FileIdentity::ofPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

OutputFile::OutputFile(std::string path, OutputOptions options)
    : path_(std::move(path)), options_(std::move(options)) {}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::fail(OutputFailure kind, const std::string& reason, std::string& error) {
  failure_ = kind;
  error = "cannot write " + (path_ == "-" ? std::string("standard output") : path_) + ": " + reason;
  return false;
}

bool OutputFile::open(std::string& error) {
  abandon();
  failure_ = OutputFailure::None;
  const auto isInput = [this](const FileIdentity& id) {
    return std::find(options_.inputs.begin(), options_.inputs.end(), id) != options_.inputs.end();
  };
  struct stat st {};
  if (path_ == "-") {
    // Only a regular file loses data when written over; a terminal may well
    // be standard input and output at once.
    if (::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) &&
        isInput(FileIdentity{st.st_dev, st.st_ino})) {
      return fail(OutputFailure::SameAsInput, "it is also the input", error);
    }
    inPlace_ = true;
    // What the command printed before comes first.
    std::fflush(stdout);
    return attach(STDOUT_FILENO, false, error);
  }
  replacing_ = false;
  if (::stat(path_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(OutputFailure::Folder, "is a folder", error);
    // The system follows the links (those of /proc included) to the file.
    if (!S_ISREG(st.st_mode)) return openInPlace(path_, error);
    target_ = realFile(path_);
    if (isInput(FileIdentity{st.st_dev, st.st_ino})) {
      return fail(OutputFailure::SameAsInput, "it is also the input", error);
    }
    if (options_.existing == ExistingOutput::Keep) {
      return fail(OutputFailure::Exists, "it exists", error);
    }
    replacing_ = true;
    replacedMode_ = st.st_mode & 0777;
  } else if (errno == ENOENT) {
    target_ = followLinks(path_);
  } else {
    return failSystem(errno, error);
  }
  return openTemporary(error);
}

bool OutputFile::openInPlace(const std::string& target, std::string& error) {
  // Non-blocking, so a FIFO that nothing reads fails at once instead of
  // waiting for a reader; the writes themselves block as usual.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failSystem(errno, error);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  inPlace_ = true;
  return attach(fd, true, error);
}

bool OutputFile::openTemporary(std::string& error) {
  int fd = -1;
  unnamed_ = false;
#ifdef O_TMPFILE
  // An unnamed file vanishes by itself if the process dies; naming it at
  // commit goes through /proc.
  if (::access("/proc/self/fd", X_OK) == 0) {
    fd = ::open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    unnamed_ = fd >= 0;
  }
#endif
  for (int attempt = 0; fd < 0 && attempt < kTemporaryAttempts; ++attempt) {
    temporary_ = temporaryName(target_, attempt);
    fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      temporary_.clear();
      if (errno != EEXIST) break;
    }
  }
  if (fd < 0) return failSystem(errno, error);
  if (replacing_) ::fchmod(fd, replacedMode_);
  return attach(fd, true, error);
}

ssize_t OutputFile::writeCookie(void* self, const char* data, std::size_t size) {
  auto* out = static_cast<OutputFile*>(self);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(out->fd_, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (out->writeError_ == 0) out->writeError_ = n < 0 ? errno : EIO;
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

bool OutputFile::attach(int fd, bool owned, std::string& error) {
  fd_ = fd;
  ownsFd_ = owned;
  writeError_ = 0;
  cookie_io_functions_t io{};
  io.write = &OutputFile::writeCookie;
  file_ = ::fopencookie(this, "w", io);
  if (file_ == nullptr) {
    const int code = errno;
    abandon();
    return failSystem(code, error);
  }
  // Large writes: fewer system calls for a large picture.
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (file_ == nullptr) return fail(OutputFailure::System, "it is not open", error);
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0 && writeError_ == 0;
  int code = writeError_;
  if (inPlace_) {
    if (ok && ownsFd_ && ::close(fd_) != 0) {
      ok = false;
      code = errno;
    }
    ownsFd_ = false;
    closeStream();
    return ok || failSystem(code, error);
  }
  // A file that replaces another reaches the disk before the old one goes.
  if (ok && replacing_ && ::fsync(fd_) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    abandon();
    return failSystem(code, error);
  }
  ok = place(error);
  if (!ok) abandon();
  closeStream();
  return ok;
}

bool OutputFile::place(std::string& error) {
  const bool keep = options_.existing == ExistingOutput::Keep;
  if (unnamed_) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (keep) {
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
      }
      return failToName(errno, error);
    }
    for (int attempt = 0; temporary_.empty() && attempt < kTemporaryAttempts; ++attempt) {
      const std::string name = temporaryName(target_, attempt);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = name;
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (temporary_.empty()) return failSystem(errno, error);
  }
  if (keep) {
    // link, unlike rename, refuses a name that is taken.
    if (::link(temporary_.c_str(), target_.c_str()) != 0) return failToName(errno, error);
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return true;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return failSystem(errno, error);
  }
  temporary_.clear();
  return true;
}

bool OutputFile::failToName(int code, std::string& error) {
  if (code == EEXIST) return fail(OutputFailure::Exists, "it exists", error);
  return failSystem(code, error);
}

bool OutputFile::failSystem(int code, std::string& error) {
  // Told apart: a full disk fails every output after it, so a batch stops.
  const bool full = code == ENOSPC || code == EDQUOT;
  return fail(full ? OutputFailure::NoSpace : OutputFailure::System, systemReason(code), error);
}

void OutputFile::closeStream() {
  // The cookie stream closes nothing itself; standard output stays open.
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (ownsFd_) ::close(fd_);
  ownsFd_ = false;
  fd_ = -1;
}

void OutputFile::abandon() {
  // Bytes still buffered belong to an output that is given up.
  if (file_ != nullptr) ::__fpurge(file_);
  closeStream();
  // Only the name this object created; the destination is never touched.
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace host
