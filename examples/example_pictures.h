// SPDX-License-Identifier: MIT
// The example pictures shipped beside the filter, built byte by byte in
// code so that anyone can see (and change) what each one holds. The tool
// make_examples writes them; a test checks that the committed files are
// still what the builders produce.
#pragma once

#include <cstdint>
#include <vector>

namespace wpgexample {

using Bytes = std::vector<std::uint8_t>;

// One picture the tool writes: its file name and the function building it.
struct ExamplePicture {
  const char* fileName;
  Bytes (*build)();
};

// A version-1 picture: shapes, gradients, a hatch, a compound polygon with a
// hole, text and a small bitmap (v1_example.cpp).
Bytes buildShapesV1();

// The version-2 counterpart (v2_example.cpp).
Bytes buildShapesV2();

// Every example this build knows, in the order the tool writes them.
std::vector<ExamplePicture> examplePictures();

}  // namespace wpgexample
