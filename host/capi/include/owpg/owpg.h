/* SPDX-License-Identifier: MIT */
/* owpg: open WPG pictures (versions 1 and 2) and render them to pixels, SVG
 * or PDF. A picture is an opaque handle: open it from a file or from memory,
 * ask for its information, render it as often as needed, close it.
 *
 * Threads: calls on different pictures may run at the same time on any
 * threads; calls on one picture must not overlap. Nothing here changes the
 * process's locale, signal handlers, environment or current folder.
 *
 * Pixels are 32-bit words 0xAARRGGBB in the machine's byte order (cairo's
 * CAIRO_FORMAT_ARGB32, QImage::Format_ARGB32[_Premultiplied]), rows top
 * first. Colours given to the library are straight (not premultiplied). */
#ifndef OWPG_OWPG_H
#define OWPG_OWPG_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define OWPG_API __attribute__((visibility("default")))
#else
#define OWPG_API
#endif

typedef enum owpg_status {
  OWPG_OK = 0,
  OWPG_ERROR_UNREADABLE = 1,  /* the file cannot be read */
  OWPG_ERROR_NOT_WPG = 2,     /* no WPG signature */
  OWPG_ERROR_DAMAGED = 3,     /* a WPG picture that cannot be read */
  OWPG_ERROR_UNSUPPORTED = 4, /* encrypted, or a version other than 1 and 2 */
  OWPG_ERROR_CANCELLED = 5,   /* the progress callback asked to stop */
  OWPG_ERROR_NO_MEMORY = 6,
  OWPG_ERROR_TOO_LARGE = 7,   /* the output would be beyond the pixel limit */
  OWPG_ERROR_INVALID = 8,     /* an argument the call cannot use */
  OWPG_ERROR_NO_FILTER = 9,   /* the WPG filter module cannot be found or loaded */
  OWPG_ERROR_FAILED = 10,     /* anything else, e.g. an output that cannot be made */
  OWPG_ERROR_LIMIT = 11       /* drawing would take more work or time than the limits allow */
} owpg_status;

/* A short English text for a status ("the file is not a WPG picture"). */
OWPG_API const char *owpg_strerror(owpg_status status);

/* The detail of this thread's last failed call, naming the file where there
 * is one; empty after a success. Valid until this thread's next call. */
OWPG_API const char *owpg_last_error(void);

/* The library's version, e.g. "0.1.0". */
OWPG_API const char *owpg_version(void);

/* Progress while a picture is opened: fraction runs from 0 to 1. Returning
 * non-zero stops the work; the call then fails with OWPG_ERROR_CANCELLED. */
typedef int (*owpg_progress_fn)(double fraction, void *user_data);

/* Options of owpg_open_file and owpg_open_memory; NULL means defaults.
 * Set struct_size to sizeof(owpg_open_options) (owpg_open_options_init
 * does): fields added later read as defaults for older callers. */
typedef struct owpg_open_options {
  size_t struct_size;
  owpg_progress_fn progress; /* may be NULL */
  void *progress_user_data;
} owpg_open_options;

OWPG_API void owpg_open_options_init(owpg_open_options *options);

typedef struct owpg_picture owpg_picture;

/* Reads and loads a whole picture. On success *picture is a new handle for
 * owpg_close; on failure it is NULL. */
OWPG_API owpg_status owpg_open_file(const char *path, const owpg_open_options *options,
                                    owpg_picture **picture);
/* The same from size bytes at data; the bytes are not needed afterwards. */
OWPG_API owpg_status owpg_open_memory(const void *data, size_t size,
                                      const owpg_open_options *options,
                                      owpg_picture **picture);
OWPG_API void owpg_close(owpg_picture *picture);

/* Whether size bytes at data (the start of a file; 3 KiB or more where a
 * picture may follow a header of another program) hold a WPG picture this
 * library reads: OWPG_OK, OWPG_ERROR_NOT_WPG, OWPG_ERROR_UNSUPPORTED. */
OWPG_API owpg_status owpg_check_memory(const void *data, size_t size);

typedef struct owpg_info {
  int major_version; /* 1 or 2 */
  int minor_version;
  double width_inches; /* the page */
  double height_inches;
  int32_t width_pixels; /* the picture's own size, at 96 dots per inch */
  int32_t height_pixels;
} owpg_info;

OWPG_API owpg_status owpg_get_info(const owpg_picture *picture, owpg_info *info);

/* The page's size in whole pixels at dpi dots per inch (each side at least
 * 1). */
OWPG_API owpg_status owpg_pixel_size(const owpg_picture *picture, double dpi, int32_t *width,
                                     int32_t *height);

typedef enum owpg_alpha {
  OWPG_ALPHA_PREMULTIPLIED = 0, /* colour channels multiplied by alpha, as cairo keeps them */
  OWPG_ALPHA_STRAIGHT = 1
} owpg_alpha;

/* Options of the render calls; NULL means defaults (the picture's own size,
 * a transparent background, premultiplied pixels). Set struct_size as for
 * owpg_open_options (owpg_render_options_init does). */
typedef struct owpg_render_options {
  size_t struct_size;
  /* The output size in pixels (SVG: CSS pixels, PDF: points). Both 0: the
   * page at dpi, or the picture's own size when dpi is 0 too. One of them 0:
   * the other side follows the page's proportions. The page is stretched
   * to fill the size it is given. */
  int32_t width;
  int32_t height;
  double dpi;
  uint32_t background; /* straight 0xAARRGGBB; 0 is transparent */
  owpg_alpha alpha;    /* pixel outputs only */
  /* Limits, each refusing a render with a status before anything is drawn
   * (or, for time and cancelling, between two drawing operations). 0 means
   * the library's default: OWPG_DEFAULT_MAX_PIXELS output pixels (documents
   * too: readers rasterise them at that size), OWPG_DEFAULT_MAX_WORK units
   * of estimated rasterising work (about one per pixel visited; pixel
   * outputs only; UINT64_MAX for none), no time limit. Programs that draw
   * while someone waits for a folder to show (thumbnails, image loaders)
   * pass OWPG_THUMBNAIL_MAX_WORK. */
  int64_t max_pixels;      /* beyond it: OWPG_ERROR_TOO_LARGE */
  uint64_t max_work;       /* beyond it: OWPG_ERROR_LIMIT */
  double timeout_seconds;  /* drawing time; beyond it: OWPG_ERROR_LIMIT */
  /* Asked between drawing operations; non-zero stops the render with
   * OWPG_ERROR_CANCELLED. May be NULL. */
  int (*cancel)(void *user_data);
  void *cancel_user_data;
} owpg_render_options;

#define OWPG_DEFAULT_MAX_PIXELS 50000000
#define OWPG_DEFAULT_MAX_WORK 1000000000u
#define OWPG_THUMBNAIL_MAX_WORK 100000000u

OWPG_API void owpg_render_options_init(owpg_render_options *options);

/* The size the render calls give for options. */
OWPG_API owpg_status owpg_render_size(const owpg_picture *picture,
                                      const owpg_render_options *options, int32_t *width,
                                      int32_t *height);

/* Renders into the caller's width x height pixels, rows stride bytes apart
 * (a multiple of 4, at least width * 4). The size fields of options are not
 * used. */
OWPG_API owpg_status owpg_render_into(const owpg_picture *picture,
                                      const owpg_render_options *options, void *pixels,
                                      int32_t width, int32_t height, size_t stride);

/* Renders into a new block of *width x *height pixels, rows width * 4 bytes
 * apart; release *pixels with owpg_free. */
OWPG_API owpg_status owpg_render_pixels(const owpg_picture *picture,
                                        const owpg_render_options *options, uint32_t **pixels,
                                        int32_t *width, int32_t *height);

typedef enum owpg_document_format { OWPG_FORMAT_SVG = 0, OWPG_FORMAT_PDF = 1 } owpg_document_format;

/* Writes the picture as an SVG or PDF document, vectors kept as vectors,
 * into a new block of *size bytes; release *data with owpg_free. */
OWPG_API owpg_status owpg_render_document(const owpg_picture *picture,
                                          owpg_document_format format,
                                          const owpg_render_options *options,
                                          unsigned char **data, size_t *size);

/* Releases a block the library handed out; NULL is allowed. */
OWPG_API void owpg_free(void *block);

#ifdef __cplusplus
}
#endif

#endif /* OWPG_OWPG_H */
