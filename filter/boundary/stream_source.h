// SPDX-License-Identifier: MIT
// The stream one request reads: the file the host names, or the host's
// memory block when it gave one. A write-mode open writes into a growing
// block that is handed back to the host on close.
#pragma once

#include <memory>

#include "filter/boundary/host_records.h"
#include "filter/boundary/result_codes.h"
#include "filter/stream/vmem_stream.h"
#include "filter/stream/vstdio_file_stream.h"

class StreamSource {
 public:
  StreamSource() = default;
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;
  ~StreamSource() { close(); }

  // Opens from context: the file at path with mode when memorySize is 0,
  // else the memory block (or, in write mode, a new owned block). Returns
  // stream, which is never null; test it with bad or openResult.
  VStream* open(const char* path, glib::HostContext* context, const char* mode);
  // RCOK when the stream can be used, else MISS (or WERR in write mode).
  glib::ResultCode openResult() const;
  // Hands a written block back to the host, then releases what open made.
  void close();

  VStream* stream = nullptr;
  bool toMemory = false;
  bool writing = false;
  std::unique_ptr<VStdioFileStream> fileStream;
  std::unique_ptr<VMemStream> memStream;
  glib::HostContext* context = nullptr;
};
