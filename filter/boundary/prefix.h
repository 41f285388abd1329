// SPDX-License-Identifier: MIT
// Finding and checking the 16-byte prefix that starts every WPG file.
#pragma once

#include <cstdint>

class VStream;

namespace glib {

// The signature bytes FF 57 50 43 read as one little-endian 32-bit value.
inline constexpr std::uint32_t kWpgSignature = 0x435057FF;
// The signature may start at any of the first kSignatureWindow positions.
inline constexpr std::uint32_t kSignatureWindow = 3072;
inline constexpr std::uint8_t kWpgFileType = 22;
inline constexpr std::uint32_t kPrefixSize = 16;

// The texts the host is given when a file is refused.
inline constexpr const char* kEncryptedMessage = "Encrypted image";
inline constexpr const char* kUnsupportedMessage = "Unsupported level of WPG image";

struct WPGPrefix {
  std::uint32_t signature = 0;
  std::uint32_t dataOffset = 0;  // from the prefix's first byte to the first record
  std::uint8_t productType = 0;
  std::uint8_t fileType = 0;
  std::uint8_t majorVersion = 0;
  std::uint8_t minorVersion = 0;
  std::uint16_t encryptionKey = 0;  // non-zero: encrypted
  std::uint16_t reserved = 0;
};

enum class SignatureSearch { Found, NotFound, SeekFailed };

// Tests every position of the window, from the start of the stream, one
// byte at a time. On Found the stream stands just after the signature.
SignatureSearch searchSignature(VStream* stream);

// True when the window holds the signature; the stream then stands on its
// first byte.
bool findSignature(VStream* stream);

enum class PrefixCheck {
  Ok,                  // the stream stands on the first record
  Bad,                 // short, wrong signature or file type, data start unreachable
  Encrypted,           // refused before the data start is sought
  UnsupportedVersion,  // a major version other than 1 and 2; the stream is on the data
};

// With the stream on the signature (after findSignature): reads the prefix
// as one block, checks it and seeks to the first record. prefix holds what
// was read whenever the block could be read.
PrefixCheck checkPrefix(VStream* stream, WPGPrefix& prefix);

}  // namespace glib
