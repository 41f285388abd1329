// SPDX-License-Identifier: MIT
#include "platform/graphics/text/font_lookup.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define OWPG_TEXT_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OWPG_TEXT_LSAN 1
#endif
#endif
#if defined(OWPG_TEXT_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::graphics::text {

namespace {

// Fallback answers are cached per (family, style, code point); the cache is
// emptied when it reaches this many entries, so text with many distinct
// characters cannot grow it without end.
constexpr std::size_t kMaxFallbackEntries = 4096;

// Loads fontconfig's configuration once, before the first lookup. Parsing
// it leaves a few blocks that fontconfig never frees nor points to again;
// under the leak checker they are not counted against whoever asked for a
// font first.
void loadFontconfig() {
  static std::once_flag once;
  std::call_once(once, [] {
#if defined(OWPG_TEXT_LSAN)
    __lsan_disable();
#endif
    FcInit();
#if defined(OWPG_TEXT_LSAN)
    __lsan_enable();
#endif
  });
}

std::mutex& lookupMutex() {
  loadFontconfig();
  static std::mutex m;
  return m;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

struct Alias {
  const char* name;
  const char* family;
};
constexpr Alias kAliases[] = {
    {"Times", "Liberation Serif"},  {"Times New Roman", "Liberation Serif"},
    {"Courier", "Liberation Mono"}, {"Courier New", "Liberation Mono"},
    {"Helv", "Liberation Sans"},    {"Helvetica", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
};

// Owns one fontconfig pattern.
struct PatternPtr {
  FcPattern* p = nullptr;
  explicit PatternPtr(FcPattern* pattern) : p(pattern) {}
  ~PatternPtr() {
    if (p != nullptr) FcPatternDestroy(p);
  }
  PatternPtr(const PatternPtr&) = delete;
  PatternPtr& operator=(const PatternPtr&) = delete;
};

const FcChar8* fcString(const std::string& s) {
  return reinterpret_cast<const FcChar8*>(s.c_str());
}

// The family name of an installed font one of whose family names is name.
// The pattern takes name as a plain value, never parsed, so no character in
// it can turn into a pattern element.
std::string installedFamily(const std::string& name) {
  if (name.empty()) return {};
  PatternPtr pattern(FcPatternCreate());
  if (pattern.p == nullptr || !FcPatternAddString(pattern.p, FC_FAMILY, fcString(name))) return {};
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
  if (objects == nullptr) return {};
  FcFontSet* fonts = FcFontList(nullptr, pattern.p, objects);
  FcObjectSetDestroy(objects);
  if (fonts == nullptr) return {};
  std::string found;
  for (int i = 0; i < fonts->nfont && found.empty(); ++i) {
    // A font lists its family in several languages; report the one asked
    // for in its installed spelling, else its first (canonical) name.
    FcChar8* value = nullptr;
    std::string first;
    for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &value) == FcResultMatch;
         ++k) {
      std::string family(reinterpret_cast<const char*>(value));
      if (k == 0) first = family;
      if (equalIgnoringCase(family, name)) {
        found = first;
        break;
      }
    }
  }
  FcFontSetDestroy(fonts);
  return found;
}

// A resolved pattern for family and style, optionally wanting code point c.
FcPattern* matchPattern(const std::string& family, INT style, const char32_t* c) {
  PatternPtr pattern(FcPatternCreate());
  if (pattern.p == nullptr) return nullptr;
  FcPatternAddString(pattern.p, FC_FAMILY, fcString(family));
  FcPatternAddInteger(pattern.p, FC_WEIGHT,
                      (style & FontStyleBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.p, FC_SLANT,
                      (style & FontStyleItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.p, FC_SCALABLE, FcTrue);
  if (c != nullptr) {
    FcCharSet* set = FcCharSetCreate();
    if (set == nullptr) return nullptr;
    FcCharSetAddChar(set, *c);
    FcPatternAddCharSet(pattern.p, FC_CHARSET, set);
    FcCharSetDestroy(set);
  }
  if (!FcConfigSubstitute(nullptr, pattern.p, FcMatchPattern)) return nullptr;
  FcDefaultSubstitute(pattern.p);
  FcResult result = FcResultNoMatch;
  FcPattern* matched = FcFontMatch(nullptr, pattern.p, &result);
  if (matched == nullptr || result != FcResultMatch) {
    if (matched != nullptr) FcPatternDestroy(matched);
    return nullptr;
  }
  // Unhinted outlines: a run must look the same at every scale and on vector
  // surfaces, whatever the system's hinting preferences are.
  FcPatternDel(matched, FC_HINTING);
  FcPatternAddBool(matched, FC_HINTING, FcFalse);
  FcPatternDel(matched, FC_HINT_STYLE);
  FcPatternAddInteger(matched, FC_HINT_STYLE, FC_HINT_NONE);
  FcPatternDel(matched, FC_AUTOHINT);
  FcPatternAddBool(matched, FC_AUTOHINT, FcFalse);
  return matched;
}

FaceRef faceFromPattern(FcPattern* matched) {
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(matched);
  FaceRef ref;
  if (face != nullptr && cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS) ref = FaceRef(face);
  if (face != nullptr) cairo_font_face_destroy(face);  // ref holds its own reference
  return ref;
}

// Faces by the file they come from, the index in it and the style asked
// for (the style decides synthetic emboldening and slant).
std::map<std::tuple<std::string, int, INT>, FaceRef>& facesByFile() {
  static std::map<std::tuple<std::string, int, INT>, FaceRef> faces;
  return faces;
}

FaceRef sharedFace(FcPattern* matched, INT style) {
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(matched, FC_FILE, 0, &file) != FcResultMatch)
    return faceFromPattern(matched);
  FcPatternGetInteger(matched, FC_INDEX, 0, &index);
  auto key = std::make_tuple(std::string(reinterpret_cast<const char*>(file)), index, style);
  auto& faces = facesByFile();
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  FaceRef face = faceFromPattern(matched);
  if (face.get() != nullptr) faces.emplace(std::move(key), face);
  return face;
}

constexpr INT kStyleMask = FontStyleBold | FontStyleItalic;

}  // namespace

std::string resolveFamily(const std::string& requested) {
  std::lock_guard<std::mutex> lock(lookupMutex());
  for (const Alias& alias : kAliases) {
    if (equalIgnoringCase(requested, alias.name)) {
      std::string family = installedFamily(alias.family);
      if (!family.empty()) return family;
      break;
    }
  }
  return installedFamily(requested);
}

std::string genericFamily(Generic kind) {
  const char* preferred = "Liberation Sans";
  const char* generic = "sans-serif";
  if (kind == Generic::Serif) {
    preferred = "Liberation Serif";
    generic = "serif";
  } else if (kind == Generic::Monospace) {
    preferred = "Liberation Mono";
    generic = "monospace";
  }
  std::lock_guard<std::mutex> lock(lookupMutex());
  std::string family = installedFamily(preferred);
  if (!family.empty()) return family;
  PatternPtr matched(matchPattern(generic, FontStyleRegular, nullptr));
  FcChar8* value = nullptr;
  if (matched.p != nullptr && FcPatternGetString(matched.p, FC_FAMILY, 0, &value) == FcResultMatch)
    return reinterpret_cast<const char*>(value);
  return {};
}

FaceRef faceFor(const std::string& family, INT style) {
  style &= kStyleMask;
  std::lock_guard<std::mutex> lock(lookupMutex());
  static std::map<std::pair<std::string, INT>, FaceRef> byFamily;
  auto key = std::make_pair(family, style);
  auto it = byFamily.find(key);
  if (it != byFamily.end()) return it->second;
  PatternPtr matched(matchPattern(family, style, nullptr));
  if (matched.p == nullptr) return {};
  FaceRef face = sharedFace(matched.p, style);
  // Only families that resolved get here, and there are finitely many
  // installed: this cache is bounded by the system's fonts.
  if (face.get() != nullptr) byFamily.emplace(std::move(key), face);
  return face;
}

FaceRef fallbackFaceFor(const std::string& family, INT style, char32_t c) {
  style &= kStyleMask;
  std::lock_guard<std::mutex> lock(lookupMutex());
  static std::map<std::tuple<std::string, INT, char32_t>, FaceRef> byChar;
  auto key = std::make_tuple(family, style, c);
  auto it = byChar.find(key);
  if (it != byChar.end()) return it->second;
  if (byChar.size() >= kMaxFallbackEntries) byChar.clear();
  FaceRef face;
  PatternPtr matched(matchPattern(family, style, &c));
  FcCharSet* set = nullptr;
  if (matched.p != nullptr &&
      FcPatternGetCharSet(matched.p, FC_CHARSET, 0, &set) == FcResultMatch &&
      FcCharSetHasChar(set, c))
    face = sharedFace(matched.p, style);
  byChar.emplace(std::move(key), face);
  return face;
}

}  // namespace platform::graphics::text
