#include "examples/example_pictures.h"

namespace wpgexample {

std::vector<ExamplePicture> examplePictures() {
  std::vector<ExamplePicture> list{{"shapes-v1.wpg", buildShapesV1}};
#ifdef OWPG_HAVE_V2_EXAMPLE
  list.push_back({"shapes-v2.wpg", buildShapesV2});
#endif
  return list;
}

}  // namespace wpgexample
