// SPDX-License-Identifier: MIT
// make_examples [DIR]: writes every example picture into DIR (default: the
// current directory).
#include <cstdio>
#include <string>

#include "examples/example_pictures.h"

int main(int argc, char** argv) {
  if (argc > 2 ||
      (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: make_examples [DIR]\nWrites the example WPG pictures into DIR.\n");
    return argc > 2 ? 2 : 0;
  }
  const std::string dir = argc == 2 ? argv[1] : ".";
  int status = 0;
  for (const wpgexample::ExamplePicture& picture : wpgexample::examplePictures()) {
    const std::string path = dir + "/" + picture.fileName;
    const wpgexample::Bytes bytes = picture.build();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) {
      std::fprintf(stderr, "make_examples: cannot write %s\n", path.c_str());
      status = 1;
      continue;
    }
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
  }
  return status;
}
