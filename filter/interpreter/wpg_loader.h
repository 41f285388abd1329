// SPDX-License-Identifier: MIT
// The base both interpreters implement: one object serves one load or one
// information request over a stream that stands on the first record.
#pragma once

#include <cstdint>
#include <memory>

#include "filter/boundary/host_records.h"
#include "filter/gen/limits.h"
#include "filter/draw/bitmap_drawing.h"
#include "filter/draw/pixel_budget.h"
#include "filter/interpreter/recording.h"
#include "platform/graphics/api/flat.h"
#include "platform/graphics/objects.h"

class VStream;

namespace glib {

class WPGInfo;

class WPGLoader {
 public:
  WPGLoader(VStream* source, ProgressCallback progressFunction, std::uintptr_t progressValue)
      : stream(source), progress(progressFunction), userValue(progressValue) {}
  WPGLoader(const WPGLoader&) = delete;
  WPGLoader& operator=(const WPGLoader&) = delete;

  virtual ~WPGLoader() = default;
  // Decodes the whole record stream into the recorded picture.
  virtual bool load() = 0;
  // Fills the size fields (and for version 1 possibly the version) of info.
  virtual bool getInfo(WPGInfo* info) = 0;

  VStream* stream;                 // not owned
  ARGB palette[256] = {};          // filled by each interpreter with its own default
  BitmapTally bitmaps;             // kept by bitmap drawing, read by the layer assembly
  ProgressCallback progress;       // may be null
  std::uintptr_t userValue;
  // A picture embedded in another counts the points it reads from beyond its
  // records on the outermost picture.
  WPGLoader* budgetHolder = this;

  // The context recording the picture; null before a start record.
  platform::graphics::Graphics* graphics() const { return recording_.graphics(); }
  // True once a start record began a picture.
  bool hasPicture() const { return recording_.begun(); }
  // Ends the recording and hands over the picture; null without a start record.
  std::unique_ptr<platform::graphics::Metafile> finishPicture() { return recording_.finish(); }

  // What the bitmap records draw with.
  BitmapCanvas bitmapCanvas() { return {stream, palette, graphics(), bitmaps}; }

  // Points the lists of the picture read from beyond their records, within
  // kMaxPointsPastRecords (filter/gen/limits.h).
  std::uint32_t pointsPastRecords = 0;  // kept on budgetHolder

  // How many of count points of pointBytes each a list may read from the
  // stream position at, in a record whose data ends at recordEnd.
  std::uint32_t pointsToRead(std::uint32_t count, std::uint64_t at, std::uint64_t recordEnd,
                             std::uint32_t pointBytes) {
    const std::uint64_t inRecord = at < recordEnd ? (recordEnd - at) / pointBytes : 0;
    if (count <= inRecord) return count;
    std::uint32_t& past = budgetHolder->pointsPastRecords;
    const std::uint64_t beyond = count - inRecord;
    if (beyond > kMaxPointsPastRecords - past) return static_cast<std::uint32_t>(inRecord);
    past += static_cast<std::uint32_t>(beyond);
    return count;
  }

 protected:
  // A start record: a new picture (see Recording::begin).
  void beginPicture(REAL dx, REAL dy) { recording_.begin(dx, dy); }

 private:
  Recording recording_;
};

// Makes embedded, a picture drawn into embedding, count its bitmap pixels and
// its points from beyond records on the budgets of the outermost picture, so
// that nesting does not multiply them.
inline void shareBudget(WPGLoader& embedded, const WPGLoader& embedding) {
  embedded.bitmaps.shareBudget(embedding.bitmaps);
  embedded.budgetHolder = embedding.budgetHolder;
}

}  // namespace glib
