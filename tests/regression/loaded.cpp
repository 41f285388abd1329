#include "tests/regression/loaded.h"

#include <sstream>

#include "filter/boundary/requests.h"
#include "platform/graphics/dump.h"

namespace regression {

std::vector<std::string> Loaded::kinds() const {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(line.substr(0, line.find(' ')));
  return out;
}

std::vector<std::string> Loaded::linesOf(const std::string& kind) const {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.substr(0, line.find(' ')) == kind) out.push_back(line);
  return out;
}

Loaded load(const wpgtest::Bytes& file) {
  wpgtest::HostFixture host(file);
  Loaded out{LoadImageData(nullptr, host.context()), host.layerCount(), {}};
  if (out.layers != 1) return out;
  std::istringstream dump(platform::graphics::dumpMetafile(host.layer(0)->raster.image->native()));
  std::string line;
  std::getline(dump, line);  // the heading: bounds and resolution
  while (std::getline(dump, line))
    if (!line.empty()) out.lines.push_back(line);
  return out;
}

}  // namespace regression
