// SPDX-License-Identifier: MIT
#include "filter/interpreter/record_framing.h"

#include "filter/stream/vstream.h"

namespace glib {

namespace {

constexpr char kLoadingMessage[] = "loading...";

}  // namespace

std::uint32_t readVarValue(VStream& stream) {
  const std::uint8_t b = stream.readByte();
  if (b != 0xFF) return b;
  const std::uint16_t w = stream.readWord();
  if (w < 0x8000) return w;
  const std::uint16_t low = stream.readWord();
  return (std::uint32_t{w & 0x7FFFu} << 16) | low;
}

LoadProgress::LoadProgress(ProgressCallback callback, std::uintptr_t user, std::uint32_t total)
    : callback_(callback),
      user_(user),
      total_(total),
      step_(callback != nullptr ? total / kSteps : 0) {
  if (step_ != 0) reportProgress(callback_, user_, total_, -1, kLoadingMessage);
}

bool LoadProgress::beforeRecord(std::uint32_t i) {
  if (step_ == 0 || i % step_ != 0) return true;
  return reportProgress(callback_, user_, total_, static_cast<std::int32_t>(i), kLoadingMessage);
}

void LoadProgress::finish() {
  if (step_ != 0) reportProgress(callback_, user_, total_, -2, kLoadingMessage);
}

}  // namespace glib
