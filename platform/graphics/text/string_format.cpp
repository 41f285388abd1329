// SPDX-License-Identifier: MIT
// String formats: flags and the two alignments.
#include <new>

#include "platform/graphics/text/flat_text.h"

namespace {

bool validAlignment(StringAlignment align) {
  return align == StringAlignmentNear || align == StringAlignmentCenter ||
         align == StringAlignmentFar;
}

}  // namespace

Status GdipCreateStringFormat(INT formatFlags, LANGID language, GpStringFormat** format) {
  if (format == nullptr) return InvalidParameter;
  auto* created = new (std::nothrow)
      GpStringFormat{formatFlags, language, StringAlignmentNear, StringAlignmentNear};
  *format = created;
  return created == nullptr ? OutOfMemory : Ok;
}

Status GdipDeleteStringFormat(GpStringFormat* format) {
  if (format == nullptr) return InvalidParameter;
  delete format;
  return Ok;
}

Status GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone) {
  if (format == nullptr || clone == nullptr) return InvalidParameter;
  auto* created = new (std::nothrow) GpStringFormat(*format);
  *clone = created;
  return created == nullptr ? OutOfMemory : Ok;
}

Status GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align) {
  if (format == nullptr || !validAlignment(align)) return InvalidParameter;
  format->align = align;
  return Ok;
}

Status GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align) {
  if (format == nullptr || !validAlignment(align)) return InvalidParameter;
  format->lineAlign = align;
  return Ok;
}

Status GdipGetStringFormatAlign(GpStringFormat* format, StringAlignment* align) {
  if (format == nullptr || align == nullptr) return InvalidParameter;
  *align = format->align;
  return Ok;
}

Status GdipGetStringFormatLineAlign(GpStringFormat* format, StringAlignment* align) {
  if (format == nullptr || align == nullptr) return InvalidParameter;
  *align = format->lineAlign;
  return Ok;
}

Status GdipSetStringFormatFlags(GpStringFormat* format, INT flags) {
  if (format == nullptr) return InvalidParameter;
  format->flags = flags;
  return Ok;
}

Status GdipGetStringFormatFlags(GpStringFormat* format, INT* flags) {
  if (format == nullptr || flags == nullptr) return InvalidParameter;
  *flags = format->flags;
  return Ok;
}
