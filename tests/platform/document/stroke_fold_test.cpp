// SPDX-License-Identifier: MIT
// Which strokes a document writer can write already in output pixels.
#include "platform/document/stroke_fold.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::graphics;

TEST(StrokeFold, FoldsUnderSimilaritiesAndDashesOnlyUnderExactOnes) {
  struct Fold {
    const char* what;
    Affine m;
    bool plain, dashed;
  };
  const Fold folds[] = {
      {"identity", Affine{}, true, true},
      {"rotation and uniform scale", Affine{0, 3, -3, 0, 5, 5}, true, true},
      {"a reflection", Affine{-2, 0, 0, 2, 0, 0}, true, true},
      {"a stretch within a hundredth", Affine{1.005, 0, 0, 1, 0, 0}, true, false},
      {"a stretch beyond it", Affine{1.05, 0, 0, 1, 0, 0}, false, false},
      {"a shear", Affine{1, 0, 0.5, 1, 0, 0}, false, false},
  };
  for (const Fold& f : folds) {
    EXPECT_EQ(document::strokeFolds(f.m, false), f.plain) << f.what;
    EXPECT_EQ(document::strokeFolds(f.m, true), f.dashed) << f.what;
  }
}

}  // namespace
