// SPDX-License-Identifier: MIT
#include "examples/example_pictures.h"

namespace wpgexample {

std::vector<ExamplePicture> examplePictures() {
  return {{"shapes-v1.wpg", buildShapesV1}, {"shapes-v2.wpg", buildShapesV2}};
}

}  // namespace wpgexample
