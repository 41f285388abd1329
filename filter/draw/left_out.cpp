// SPDX-License-Identifier: MIT
#include "filter/draw/left_out.h"

#include "filter/gen/limits.h"

namespace glib {

void noteLeftOut(platform::graphics::Graphics* graphics, const std::string& what) {
  if (graphics == nullptr || what.empty()) return;
  graphics->check(GdipComment(graphics->get(), static_cast<UINT>(what.size()),
                              reinterpret_cast<const BYTE*>(what.data())));
}

std::string bitmapBeyondBudget(const char* kind, std::uint32_t width, std::uint32_t height) {
  return std::string(kind) + " of " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels was left out: the picture's bitmaps would pass their budget of " +
         std::to_string(kPicturePixelBudget) + " pixels";
}

}  // namespace glib
