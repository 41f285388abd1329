// SPDX-License-Identifier: MIT
// The object attribute block that opens every object record, the transform
// it carries, and the painting step the figures share.
#include <cstdint>
#include <memory>

#include "filter/stream/vstream.h"
#include "filter/wpg2/wpg2.h"

namespace glib {

std::uint16_t WPG2::readObjectAttributes() {
  std::uint16_t flags = stream->readWord();
  if (flags & kFlagExtraWord) stream->readWord();
  if (flags & kFlagIdentifier) {
    // Identifiers of 0x8000 and above take two more bytes.
    if (stream->readWord() >= 0x8000) stream->readWord();
  }

  transform = ObjectTransform{};
  const bool rotation = (flags & kFlagRotation) != 0;
  if (rotation) {
    stream->readWord();  // the angle: scale and skew already say it all
    stream->readWord();
  }
  if (rotation || (flags & kFlagScale)) transform.readScale(*stream);
  if (rotation || (flags & kFlagSkew)) transform.readSkew(*stream);
  if (flags & kFlagTranslation) transform.readTranslation(*stream);
  if (flags & kFlagReserved) {
    for (int i = 0; i < 4; ++i) stream->readWord();
  }

  // Members of a compound polygon are placed and painted as the compound;
  // their own block has been read in full so the stream stays in step.
  if (compoundOpen()) {
    transform = compoundTransform;
    flags = compoundFlags;
  }

  // Two negative scales are a half turn, and it is applied like any other
  // transform: drawings place objects that way (a border band flipped into
  // the top edge, say), and dropping the turn by negating the whole parts
  // alone would move them off the picture, fractions and all.
  return flags;
}

GpPointF WPG2::readPoint() {
  GpPointF point;
  point.X = static_cast<float>(readCoordinate());
  point.Y = static_cast<float>(readCoordinate());
  transformPoint(point.X, point.Y, transform);
  return point;
}

std::uint32_t WPG2::pointsToRead(std::uint32_t count) {
  return WPGLoader::pointsToRead(count, stream->tell(), recordDataEnd, precision == 1 ? 8 : 4);
}

void WPG2::paintPath(std::uint16_t flags, const Figure& figure) {
  if (compoundOpen()) {
    // Painted as a whole when the compound's last member is done. Its
    // figures are closed when the compound is (its flags stand in for the
    // member's); otherwise each stays open and the next starts a figure of
    // its own, so the outline draws no closing line the file did not ask for.
    compoundPath.check(figure(compoundPath.get()));
    compoundPath.check((flags & kFlagClosed) ? GdipClosePathFigure(compoundPath.get())
                                             : GdipStartPathFigure(compoundPath.get()));
    return;
  }
  if (graphics() == nullptr) return;

  FigurePath path;
  path.check(figure(path.get()));
  paint(flags, path.get());
}

void WPG2::paint(std::uint16_t flags, GpPath* path) {
  std::unique_ptr<platform::graphics::Brush> brush;
  if (flags & kFlagFill) brush = makeBrush(path);
  std::unique_ptr<platform::graphics::Pen> pen;
  if (flags & kFlagFrame) pen = makePen();
  fillThenOutline(*graphics(), path, brush.get(), pen.get());
}

}  // namespace glib
