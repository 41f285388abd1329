#include "host/lib/png_writer.h"

#include <png.h>

#include <vector>

namespace host {
namespace {

struct ErrorSink {
  std::string* text;
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  *sink->text = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

constexpr double kMetresPerInch = 0.0254;

}  // namespace

bool writePng(std::FILE* out, const std::uint32_t* argb, std::int32_t width, std::int32_t height,
              int dpi, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "empty picture";
    return false;
  }
  ErrorSink sink{&error};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Declared before setjmp so its storage survives a longjmp back here.
  std::vector<png_byte> row(std::size_t(width) * 4);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    if (error.empty()) error = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (dpi > 0) {
    const auto perMetre = static_cast<png_uint_32>(dpi / kMetresPerInch + 0.5);
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint32_t* src = argb + std::size_t(y) * std::size_t(width);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t p = src[x];
      png_byte* d = row.data() + std::size_t(x) * 4;
      d[0] = static_cast<png_byte>(p >> 16);
      d[1] = static_cast<png_byte>(p >> 8);
      d[2] = static_cast<png_byte>(p);
      d[3] = static_cast<png_byte>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    error = "write error";
    return false;
  }
  return true;
}

}  // namespace host
