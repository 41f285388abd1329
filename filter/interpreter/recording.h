// SPDX-License-Identifier: MIT
// The picture an interpreter records into, and the graphics context that
// draws into it. One owner for both: the context always goes first, which
// ends the recording, and the picture is handed over only then.
#pragma once

#include <memory>

#include "platform/graphics/objects.h"

namespace glib {

class Recording {
 public:
  Recording() = default;
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // Starts a new picture, dropping one begun before with what it drew: a
  // metafile at the screen's resolution, drawn with smooth lines, text and
  // scaling, under a world transform that turns the file's upward y axis
  // over, so that (x, y) lands at (x + dx, dy - y). When the platform cannot
  // give a picture or a context, graphics() stays null and figures draw
  // nothing.
  void begin(REAL dx, REAL dy);

  // The context drawing into the picture; null before begin.
  platform::graphics::Graphics* graphics() const { return graphics_.get(); }

  // The picture being recorded; null before begin and after finish.
  platform::graphics::Metafile* picture() const { return picture_.get(); }

  // True from begin until finish, when a picture could be had.
  bool begun() const { return picture_ != nullptr; }

  // Ends the recording and hands over the picture; null when none was begun.
  std::unique_ptr<platform::graphics::Metafile> finish();

 private:
  std::unique_ptr<platform::graphics::Metafile> picture_;
  std::unique_ptr<platform::graphics::Graphics> graphics_;
};

}  // namespace glib
