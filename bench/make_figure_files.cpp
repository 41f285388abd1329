// SPDX-License-Identifier: MIT
// Writes the generated pictures of the record-loop benchmarks as files, for
// whole-process measurements of many figures (load memory, thumbnails).
// Usage: make_figure_files DIR COUNT...
//   writes DIR/figures-COUNT-v1.wpg, -v2.wpg and -v2-painted.wpg
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/figure_files.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR COUNT...\n", argv[0]);
    return 2;
  }
  struct Kind {
    const char* suffix;
    wpgtest::Bytes (*make)(std::uint32_t);
  };
  const Kind kinds[] = {{"v1", bench::version1Figures},
                        {"v2", bench::version2Figures},
                        {"v2-painted", bench::version2PaintedFigures}};
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const unsigned long count = std::strtoul(argv[i], &end, 10);
    if (end == argv[i] || *end != 0 || count == 0 || count > 10000000) {
      std::fprintf(stderr, "%s: count out of range: %s\n", argv[0], argv[i]);
      return 2;
    }
    for (const Kind& kind : kinds) {
      const wpgtest::Bytes bytes = kind.make(static_cast<std::uint32_t>(count));
      const std::string path =
          std::string(argv[1]) + "/figures-" + argv[i] + "-" + kind.suffix + ".wpg";
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
