// SPDX-License-Identifier: MIT
#include "filter/boundary/prefix.h"

#include <cstdint>

#include "filter/stream/vstream.h"

namespace glib {

namespace {

std::uint16_t word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t dword(const std::uint8_t* p) {
  return std::uint32_t{word(p)} | std::uint32_t{word(p + 2)} << 16;
}

}  // namespace

SignatureSearch searchSignature(VStream* stream) {
  const std::uint32_t size = stream->size();
  const std::uint32_t n = size < kSignatureWindow ? size : kSignatureWindow;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!stream->seek(static_cast<std::int32_t>(i), VStream::kFromStart))
      return SignatureSearch::SeekFailed;
    if (stream->readDword() == kWpgSignature) return SignatureSearch::Found;
  }
  return SignatureSearch::NotFound;
}

bool findSignature(VStream* stream) {
  if (searchSignature(stream) != SignatureSearch::Found) return false;
  return stream->seek(-4, VStream::kFromCurrent);
}

PrefixCheck checkPrefix(VStream* stream, WPGPrefix& prefix) {
  const std::uint32_t start = stream->tell();
  std::uint8_t block[kPrefixSize];
  if (stream->read(block, kPrefixSize, 1) != 1) return PrefixCheck::Bad;
  prefix.signature = dword(block);
  prefix.dataOffset = dword(block + 4);
  prefix.productType = block[8];
  prefix.fileType = block[9];
  prefix.majorVersion = block[10];
  prefix.minorVersion = block[11];
  prefix.encryptionKey = word(block + 12);
  prefix.reserved = word(block + 14);

  if (prefix.signature != kWpgSignature || prefix.fileType != kWpgFileType) return PrefixCheck::Bad;
  if (prefix.encryptionKey != 0) return PrefixCheck::Encrypted;
  // The records follow the prefix, so a sum that wraps past 2^32 (which
  // would land before it) is as unreachable as a data start at 2 GiB or
  // beyond, which the seek refuses as a negative offset.
  const std::uint64_t dataStart = std::uint64_t{start} + prefix.dataOffset;
  if (dataStart > INT32_MAX) return PrefixCheck::Bad;
  if (!stream->seek(static_cast<std::int32_t>(dataStart), VStream::kFromStart))
    return PrefixCheck::Bad;
  if (prefix.majorVersion != 1 && prefix.majorVersion != 2) return PrefixCheck::UnsupportedVersion;
  return PrefixCheck::Ok;
}

}  // namespace glib
