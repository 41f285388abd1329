// SPDX-License-Identifier: MIT
// The base both interpreters implement: one object serves one load or one
// information request over a stream that stands on the first record. The
// record loop is the base's; each version reads and handles its records.
#pragma once

#include <cstdint>
#include <memory>

#include "filter/boundary/host_records.h"
#include "filter/draw/bitmap_drawing.h"
#include "filter/draw/pixel_budget.h"
#include "filter/gen/limits.h"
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
  // Decodes the whole record stream into the recorded picture: a pass that
  // counts the records, then each record read and handled in turn, with the
  // host's progress function told before each and asked whether to go on.
  // False when the stream fails, a record cannot be handled, or the host
  // stops the load.
  bool load();
  // Fills the size fields (and for version 1 possibly the version) of info.
  virtual bool getInfo(WPGInfo* info) = 0;

  // Ends the recording and hands over the picture; null without a start record.
  std::unique_ptr<platform::graphics::Metafile> finishPicture() { return recording_.finish(); }
  // How many bitmaps the picture drew and their largest sides, which size
  // its layer.
  const BitmapTally& bitmaps() const { return bitmaps_; }
  // The colour at index of the palette in force.
  ARGB paletteColor(std::uint8_t index) const { return palette[index]; }

 protected:
  // ---- the versions' part of load()
  // Counts the records progress is reported over, reading only headers from
  // the first record; false when the stream ends first. load() then goes
  // back to the first record.
  virtual bool countRecords(std::uint32_t& count) = 0;
  // Resets what one run of load keeps, before the first record.
  virtual void startRecords() {}
  // Reads the next record's header and hands the record to its handler,
  // leaving the stream at the record after it; false fails the load. end
  // is set by the record that ends the picture.
  virtual bool nextRecord(bool& end) = 0;

  // The context recording the picture; null before a start record.
  platform::graphics::Graphics* graphics() const { return recording_.graphics(); }
  // The picture being recorded; null before a start record.
  platform::graphics::Metafile* recordedPicture() const { return recording_.picture(); }
  // A start record: a new picture (see Recording::begin).
  void beginPicture(REAL dx, REAL dy) { recording_.begin(dx, dy); }
  // What the bitmap records draw with.
  BitmapCanvas bitmapCanvas() { return {stream, palette, graphics(), bitmaps_}; }
  // The tally that pictures drawn in other ways claim their pixels on.
  BitmapTally& tally() { return bitmaps_; }

  // How many of count points of pointBytes each a list may read from the
  // stream position at, in a record whose data ends at recordEnd: those
  // beyond the record count on the outermost picture, within
  // kMaxPointsPastRecords (filter/gen/limits.h).
  std::uint32_t pointsToRead(std::uint32_t count, std::uint64_t at, std::uint64_t recordEnd,
                             std::uint32_t pointBytes) {
    const std::uint64_t inRecord = at < recordEnd ? (recordEnd - at) / pointBytes : 0;
    if (count <= inRecord) return count;
    std::uint32_t& past = budgetHolder_->pointsPastRecords_;
    const std::uint64_t beyond = count - inRecord;
    if (beyond > kMaxPointsPastRecords - past) return static_cast<std::uint32_t>(inRecord);
    past += static_cast<std::uint32_t>(beyond);
    return count;
  }

  // Makes this picture, one drawn into embedding, count its bitmap pixels
  // and its points from beyond records on the budgets of the outermost
  // picture, so that nesting does not multiply them.
  void shareBudget(const WPGLoader& embedding) {
    bitmaps_.shareBudget(embedding.bitmaps_);
    budgetHolder_ = embedding.budgetHolder_;
  }

  VStream* stream;            // not owned
  ARGB palette[256] = {};     // filled by each interpreter with its own default
  ProgressCallback progress;  // may be null
  std::uintptr_t userValue;

 private:
  BitmapTally bitmaps_;  // kept by bitmap drawing
  WPGLoader* budgetHolder_ = this;
  std::uint32_t pointsPastRecords_ = 0;  // kept on budgetHolder_
  Recording recording_;
};

}  // namespace glib
