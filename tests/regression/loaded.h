// A file loaded the way a host loads it, and what came back: the result
// code, the layers appended and the operations the picture recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filter/boundary/result_codes.h"
#include "tests/builder/wpg_builder.h"

namespace regression {

struct Loaded {
  glib::ResultCode result;
  std::uint32_t layers;
  std::vector<std::string> lines;  // the recorded operations, one a line, heading left out

  // The first word of each line: the operation's kind.
  std::vector<std::string> kinds() const;
  // The lines of the given kind.
  std::vector<std::string> linesOf(const std::string& kind) const;
};

// LoadImageData over a memory source holding file.
Loaded load(const wpgtest::Bytes& file);

}  // namespace regression
