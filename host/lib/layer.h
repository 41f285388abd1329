// SPDX-License-Identifier: MIT
// One picture a filter handed over: the layer record and the recorded
// picture inside it, both the host's to release.
#pragma once

#include <cstdint>
#include <memory>

#include "filter/boundary/host_records.h"

namespace host {

class Layer {
 public:
  // Takes over record and the picture it carries.
  explicit Layer(glib::LayerRecord* record) : record_(record) {}
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  ~Layer() { release(record_); }

  // Frees a layer record and its picture: the record's own destructor
  // leaves the picture alone because the layer does not own it.
  static void release(glib::LayerRecord* record) {
    if (record == nullptr) return;
    delete record->raster.image;
    record->raster.image = nullptr;
    delete record;
  }

  std::int32_t width() const { return record_->raster.width; }
  std::int32_t height() const { return record_->raster.height; }
  double xResolution() const { return record_->xResolution; }
  double yResolution() const { return record_->yResolution; }
  platform::graphics::Image* picture() const { return record_->raster.image; }
  GpImage* nativePicture() const {
    return record_->raster.image != nullptr ? record_->raster.image->native() : nullptr;
  }
  const glib::LayerRecord& record() const { return *record_; }

 private:
  glib::LayerRecord* record_;
};

}  // namespace host
