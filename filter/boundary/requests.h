// SPDX-License-Identifier: MIT
// The information and load requests: the two exports through which a host
// gets a WPG picture's description and the picture itself as one layer.
#pragma once

#include <cstdint>

#include "filter/boundary/host_records.h"
#include "filter/boundary/result_codes.h"

extern "C" {

// Fills a new WPGInfo, stored in *info before anything else; the host owns
// it on every return. RCOK, BADI, UNSF or MISS.
glib::ResultCode GetFileInfo(const char* path, glib::HostContext* context, glib::WPGInfo** info);

// Loads the picture and appends one LayerRecord to context->layers.
// RCOK, BADI, UNSF or MISS; nothing is appended on failure.
glib::ResultCode LoadImageData(const char* path, glib::HostContext* context);

}  // extern "C"
