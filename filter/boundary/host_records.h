// SPDX-License-Identifier: MIT
// The records the filter and its host exchange in memory. The host is built
// separately, so every field keeps its place: on a 32-bit build the offsets
// checked at the bottom are the contract; a 64-bit build keeps the same
// fields in the same order with natural alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "filter/boundary/result_codes.h"
#include "filter/draw/raster_image.h"
#include "filter/gen/array.h"
#include "filter/gen/errors.h"
#include "filter/gen/progress.h"
#include "filter/gen/string.h"

class VStream;

namespace glib {

// ---- the host's growable list of record pointers

struct HostPointerList {
  void* hostSlot0 = nullptr;
  std::uint32_t count = 0;     // items in use
  std::uint32_t capacity = 0;  // slots allocated
  std::uint32_t hostWord12 = 0;
  std::uint32_t growStep = 4;  // slots added when an append finds the list full
  bool ownsItems = false;      // the list deletes the records it drops
  std::uint8_t hostBytes21[3] = {};
  void** items = nullptr;  // malloc/realloc block of capacity pointers

  // Adds item at the end. When the slots cannot be grown the list is left
  // as it was and genlib_out_of_memory is thrown: a list whose capacity
  // grew without its block would be written past its end.
  void append(void* item) {
    if (capacity <= count) {
      // A step of 0 would never make room; one slot at a time still does.
      const std::uint32_t step = growStep != 0 ? growStep : 1;
      // Grown from the count should a host's list claim more items than slots.
      const std::uint32_t used = count > capacity ? count : capacity;
      if (step > UINT32_MAX - used) throw gen::genlib_out_of_memory();
      const std::uint32_t grown = used + step;
      if (static_cast<std::uint64_t>(grown) * sizeof(void*) > SIZE_MAX)
        throw gen::genlib_out_of_memory();
      void* block = std::realloc(static_cast<void*>(items), std::size_t{grown} * sizeof(void*));
      if (block == nullptr) throw gen::genlib_out_of_memory();
      items = static_cast<void**>(block);
      capacity = grown;
    }
    items[count] = item;
    ++count;
  }
};

// ---- what a request gets from the host

class RasterImage;

// The host's decoder for pictures of other formats embedded in a file. The
// caller resets and deletes the image it returns.
class PictureDecoder {
 public:
  // data: encoded bytes; formatId: four characters, most significant first.
  virtual RasterImage* decode(const std::uint8_t* data, std::uint32_t size, std::uint32_t formatId,
                              std::uint32_t reserved1, std::uint32_t reserved2) = 0;
  virtual ~PictureDecoder() = default;
};

// The host object at HostContext::services.
struct HostServices {
  void* reserved = nullptr;
  PictureDecoder* pictureDecoder = nullptr;
};

// Block functions of the write-mode open.
using HostAllocate = void* (*)(std::uint32_t size);
using HostRelease = void (*)(void* block);
using HostReallocate = void* (*)(void* block, std::uint32_t size);

struct HostContext {
  std::uint32_t hostWord0 = 0;
  HostServices* services = nullptr;  // used by version 2 only
  std::uint32_t hostWords8[4] = {};
  ProgressCallback progress = nullptr;  // may be null
  std::uintptr_t userValue = 0;
  std::uint32_t hostWords32[2] = {};
  HostPointerList layers;                      // LayerRecord pointers; loads append here
  gen::basic_string<char>* message = nullptr;  // receives the refusal messages
  std::uint32_t hostWord72 = 0;
  std::uint8_t* memoryData = nullptr;  // the memory source; write mode: the block written
  std::uint32_t hostWord80 = 0;
  std::uint32_t memorySize = 0;  // 0: read the file named by path; write mode: length written
  std::uint32_t hostWords88[2] = {};
  HostAllocate allocate = nullptr;  // write mode only
  HostRelease release = nullptr;
  HostReallocate reallocate = nullptr;  // may be null
  std::uint32_t initialBlockSize = 0;   // 0 means 65535
  std::uint32_t blockGrowth = 0;        // 0 means 65535
};

// ---- the information record GetFileInfo hands out

class BaseFormatDesc {
 public:
  BaseFormatDesc() = default;
  BaseFormatDesc(const BaseFormatDesc&) = delete;
  BaseFormatDesc& operator=(const BaseFormatDesc&) = delete;
  virtual ~BaseFormatDesc() = default;

  std::uint32_t hostWord4;  // not set
  std::uint32_t formatId = 0;
};

class ImageInfo : public BaseFormatDesc {
 public:
  ImageInfo() = default;
  // The two texts are the record's own.
  ~ImageInfo() override {
    ::operator delete(formatName);
    ::operator delete(hostText76);
  }

  std::int32_t widthPixels = 0;
  std::int32_t heightPixels = 0;
  std::uint32_t hostWord20 = 0;
  std::uint32_t hostWord24 = 1;
  std::uint32_t fileSize;  // set by GetFileInfo
  std::uint32_t hostWords32[5] = {};
  std::int32_t hostWord52 = -1;
  std::uint8_t hostByte56 = 1;
  std::uint8_t hostByte57 = 0;
  std::uint8_t hostByte58 = 0;
  std::uint8_t hostByte59;
  std::uint32_t hostWord60 = 8;
  std::int32_t hostWord64 = 0;  // GetFileInfo sets -1
  std::int32_t fileTime;        // the stream's modification time
  char* formatName = nullptr;   // owned, allocated with operator new
  char* hostText76 = nullptr;   // owned
  std::uint32_t hostWord80 = 0;
  std::uint8_t hostByte84 = 0;
  std::uint8_t hostBytes85[11];
};

class WPGInfo : public ImageInfo {
 public:
  WPGInfo();

  double widthInches;
  double heightInches;
  std::uint32_t majorVersion;
  std::uint32_t minorVersion;
};

inline constexpr std::uint32_t kWpgInfoFormatId = 0x80575047;

inline WPGInfo::WPGInfo() { formatId = kWpgInfoFormatId; }

// ---- one picture handed to the host

class LayerRecord {
 public:
  // The picture passes to the host with the layer; the layer never deletes it.
  LayerRecord(std::int32_t width, std::int32_t height, platform::graphics::Image* picture,
              double horizontalResolution, double verticalResolution)
      : text(), bytes1(64, 32), bytes2(64, 32) {
    raster.reset();
    raster.bitsPerPixel = 0;
    raster.width = width;
    raster.height = height;
    raster.image = picture;
    text.reserve(64);
    text.assign("");
    xResolution = horizontalResolution;
    yResolution = verticalResolution;
    raster.ownsData = false;
  }
  LayerRecord(const LayerRecord&) = delete;
  LayerRecord& operator=(const LayerRecord&) = delete;
  // Members go in reverse order: the containers, then the raster part,
  // whose reset releases nothing while ownsData is false.
  ~LayerRecord() = default;

  RasterImage raster;
  std::uint32_t hostWord1068;
  gen::basic_string<char> text;
  gen::array<unsigned char> bytes1;
  gen::array<unsigned char> bytes2;
  std::uint32_t hostWord1144;
  std::uint32_t hostWords1148[4] = {};
  std::uint32_t modeCode = 0x6E6F726D;  // 'n','o','r','m'
  std::uint8_t hostByte1168 = 0;
  std::uint8_t hostByte1169 = 1;
  std::uint8_t hostByte1170 = 1;
  std::uint8_t hostByte1171;
  std::int32_t hostWord1172 = -1;
  std::uint32_t hostWord1176;
  std::uint32_t hostWord1180;
  std::int32_t hostWord1184 = 10;
  std::uint32_t hostWord1188;
  double xResolution;  // dots per inch
  double yResolution;
};

// ---- registration

// The host's record for one registered format; the filter sets checkFormat.
struct FilterEntry {
  std::uint8_t hostBytes0[140];
  ResultCode (*checkFormat)(VStream* stream);
};

using RegisterFormat = FilterEntry* (*)(std::uint32_t formatId, std::uint32_t signatureLength,
                                        std::int32_t value, const std::uint8_t* signature,
                                        const char* extension, const char* dialogFilter,
                                        const char* shortName);

struct FilterRegistration {
  RegisterFormat registerFormat = nullptr;
  HostPointerList* filterList = nullptr;  // FilterEntry pointers
  std::uint32_t hostWord8 = 0;            // the filter stores 0x703
};

#if UINTPTR_MAX == 0xFFFFFFFF
// Records holding containers (which have virtual tables) are not standard
// layout; their offsets still follow the compiler's fixed rules.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ProgressInfo, total) == 0);
static_assert(offsetof(ProgressInfo, current) == 4);
static_assert(offsetof(ProgressInfo, userValue) == 8);
static_assert(offsetof(ProgressInfo, flag) == 12);
static_assert(offsetof(ProgressInfo, message) == 52);

static_assert(offsetof(HostPointerList, count) == 4);
static_assert(offsetof(HostPointerList, capacity) == 8);
static_assert(offsetof(HostPointerList, growStep) == 16);
static_assert(offsetof(HostPointerList, ownsItems) == 20);
static_assert(offsetof(HostPointerList, items) == 24);
static_assert(sizeof(HostPointerList) == 28);

static_assert(offsetof(HostServices, pictureDecoder) == 4);

static_assert(offsetof(HostContext, services) == 4);
static_assert(offsetof(HostContext, progress) == 24);
static_assert(offsetof(HostContext, userValue) == 28);
static_assert(offsetof(HostContext, layers) == 40);
static_assert(offsetof(HostContext, message) == 68);
static_assert(offsetof(HostContext, memoryData) == 76);
static_assert(offsetof(HostContext, memorySize) == 84);
static_assert(offsetof(HostContext, allocate) == 96);
static_assert(offsetof(HostContext, release) == 100);
static_assert(offsetof(HostContext, reallocate) == 104);
static_assert(offsetof(HostContext, initialBlockSize) == 108);
static_assert(offsetof(HostContext, blockGrowth) == 112);

static_assert(offsetof(FilterRegistration, hostWord8) == 8);
static_assert(offsetof(FilterEntry, checkFormat) == 140);

static_assert(offsetof(WPGInfo, formatId) == 8);
static_assert(offsetof(WPGInfo, widthPixels) == 12);
static_assert(offsetof(WPGInfo, heightPixels) == 16);
static_assert(offsetof(WPGInfo, fileSize) == 28);
static_assert(offsetof(WPGInfo, hostWord52) == 52);
static_assert(offsetof(WPGInfo, hostByte56) == 56);
static_assert(offsetof(WPGInfo, hostWord60) == 60);
static_assert(offsetof(WPGInfo, hostWord64) == 64);
static_assert(offsetof(WPGInfo, fileTime) == 68);
static_assert(offsetof(WPGInfo, formatName) == 72);
static_assert(offsetof(WPGInfo, hostText76) == 76);
static_assert(offsetof(WPGInfo, hostByte84) == 84);
static_assert(offsetof(WPGInfo, widthInches) == 96);
static_assert(offsetof(WPGInfo, heightInches) == 104);
static_assert(offsetof(WPGInfo, majorVersion) == 112);
static_assert(offsetof(WPGInfo, minorVersion) == 116);
static_assert(sizeof(WPGInfo) == 120);

static_assert(offsetof(LayerRecord, text) == 1072);
static_assert(offsetof(LayerRecord, bytes1) == 1096);
static_assert(offsetof(LayerRecord, bytes2) == 1120);
static_assert(offsetof(LayerRecord, hostWords1148) == 1148);
static_assert(offsetof(LayerRecord, modeCode) == 1164);
static_assert(offsetof(LayerRecord, hostByte1168) == 1168);
static_assert(offsetof(LayerRecord, hostWord1172) == 1172);
static_assert(offsetof(LayerRecord, hostWord1184) == 1184);
static_assert(offsetof(LayerRecord, xResolution) == 1192);
static_assert(offsetof(LayerRecord, yResolution) == 1200);
static_assert(sizeof(LayerRecord) == 1208);
#pragma GCC diagnostic pop
#endif

}  // namespace glib
