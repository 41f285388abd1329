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
  OWPG_ERROR_TOO_LARGE = 7, /* the output would be beyond the pixel limit */
  OWPG_ERROR_INVALID = 8,   /* an argument the call cannot use */
  OWPG_ERROR_NO_FILTER = 9, /* the WPG filter module cannot be found or loaded */
  OWPG_ERROR_FAILED = 10,   /* anything else, e.g. an output that cannot be made */
  OWPG_ERROR_LIMIT = 11     /* drawing would take more work or time than the limits allow */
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
 * does): fields added later read as defaults for older callers, and fields
 * are only ever added at the end. */
typedef struct owpg_open_options {
  size_t struct_size;
  owpg_progress_fn progress; /* may be NULL */
  void *progress_user_data;
  /* Added after version 0.1.0: options of older callers read as 0 here.
   * The screen resolution the picture is opened at, in whole dots per inch
   * (0: 96). The filter sizes what the picture draws at it, as pixwright
   * --dpi does; renders then start from that size (see Sizes below). */
  double dpi;
  /* Added after dpi: options of older callers read as 0 here.
   * The largest output the caller will render the picture at, in pixels
   * (0 for either: not known). Embedded pictures are then decoded for that
   * size: JPEG at a fraction of its own where that is no smaller than the
   * output, all of them within a pixel budget that follows the output
   * (those beyond it are left out, see owpg_warning), so a thumbnail of a
   * picture holding a huge photo costs little memory. Renders larger than
   * this show embedded pictures at less detail or without those left out. */
  int32_t max_width;
  int32_t max_height;
} owpg_open_options;

/* Sets every field to its default and struct_size to size, which is
 * sizeof *options: the macro passes it, so a program built with an older
 * header never has more written than its struct holds. The function of the
 * macro's name fills the fields of version 0.1.0 only. */
OWPG_API void owpg_open_options_init_sized(owpg_open_options *options, size_t size);
OWPG_API void owpg_open_options_init(owpg_open_options *options);
#define owpg_open_options_init(options) owpg_open_options_init_sized((options), sizeof *(options))

typedef struct owpg_picture owpg_picture;

/* Reads and loads a picture: the file is read once, as far as the picture
 * goes (what follows its end is never read). On success *picture is a new
 * handle for owpg_close; on failure it is NULL. Out of memory anywhere is
 * OWPG_ERROR_NO_MEMORY. */
OWPG_API owpg_status owpg_open_file(const char *path, const owpg_open_options *options,
                                    owpg_picture **picture);
/* The same from size bytes at data, read where they are (not copied); the
 * bytes are not needed afterwards. */
OWPG_API owpg_status owpg_open_memory(const void *data, size_t size,
                                      const owpg_open_options *options, owpg_picture **picture);
OWPG_API void owpg_close(owpg_picture *picture);

/* Whether size bytes at data (the start of a file; 3 KiB or more where a
 * picture may follow a header of another program) hold a WPG picture this
 * library reads: OWPG_OK, OWPG_ERROR_NOT_WPG, OWPG_ERROR_UNSUPPORTED. */
OWPG_API owpg_status owpg_check_memory(const void *data, size_t size);

typedef struct owpg_info {
  int major_version; /* 1 or 2 */
  int minor_version;
  double width_inches; /* the page the picture declares */
  double height_inches;
  int32_t width_pixels; /* the picture's own size (see Sizes below): at least 1 */
  int32_t height_pixels;
} owpg_info;

OWPG_API owpg_status owpg_get_info(const owpg_picture *picture, owpg_info *info);

/* What opening the picture left out (an embedded picture too large for its
 * budget, ...), one sentence each, to show the user: how many, and the one
 * at index (from 0), which stays valid as long as the picture; NULL past
 * the last. */
OWPG_API size_t owpg_warning_count(const owpg_picture *picture);
OWPG_API const char *owpg_warning(const owpg_picture *picture, size_t index);

/* The page's size in whole pixels at dpi dots per inch (each side at least
 * 1); a picture that declares no page gives the area it draws. */
OWPG_API owpg_status owpg_pixel_size(const owpg_picture *picture, double dpi, int32_t *width,
                                     int32_t *height);

/* Sizes. Every request is sized by one rule, the same in pixwright and in
 * every plug-in on this library:
 * 1. The natural size is the area the picture draws, at the resolution it
 *    was opened at (owpg_open_options' dpi, 96 by default); a render's dpi
 *    scales that to another resolution. With page
 *    set it is the page the picture declares instead, the drawing where
 *    the file puts it on the page. A picture that draws nothing is its page
 *    (1 x 1 when it declares none), blank.
 * 2. Then width and height set the size: one of them alone keeps the
 *    proportions; both give exactly that size (OWPG_FIT_STRETCH, the
 *    default) or the largest size inside them with the proportions kept
 *    (OWPG_FIT_INSIDE). Without either, zoom scales the natural size.
 * 3. Each side is rounded to whole pixels, at least 1.
 * pixwright's --dpi, --page, --width, --height, --stretch and --zoom are
 * the same fields: without --stretch it fits inside, as OWPG_FIT_INSIDE. */
typedef enum owpg_fit {
  OWPG_FIT_STRETCH = 0, /* width x height exactly, proportions lost */
  OWPG_FIT_INSIDE = 1   /* inside width x height, proportions kept */
} owpg_fit;

typedef enum owpg_alpha {
  OWPG_ALPHA_PREMULTIPLIED = 0, /* colour channels multiplied by alpha, as cairo keeps them */
  OWPG_ALPHA_STRAIGHT = 1
} owpg_alpha;

/* Options of the render calls; NULL means defaults (the picture's own size,
 * a transparent background, premultiplied pixels). Set struct_size as for
 * owpg_open_options (owpg_render_options_init does). */
typedef struct owpg_render_options {
  size_t struct_size;
  /* The output size in pixels (SVG: CSS pixels, PDF: points), by the rule
   * under Sizes above; 0 is "not given". */
  int32_t width;
  int32_t height;
  double dpi;          /* 0: the resolution the picture was opened at */
  uint32_t background; /* straight 0xAARRGGBB; 0 is transparent */
  owpg_alpha alpha;    /* pixel outputs only */
  /* Limits, each refusing a render with a status before anything is drawn
   * (or, for time and cancelling, between two drawing operations). 0 means
   * the library's default: OWPG_DEFAULT_MAX_PIXELS output pixels (documents
   * too: readers rasterise them at that size), OWPG_DEFAULT_MAX_WORK units
   * of estimated rasterising work (a unit is about 0.8 ns of drawing on one
   * core; pixel outputs only; UINT64_MAX for none), no time limit. Programs that draw
   * while someone waits for a folder to show (thumbnails, image loaders)
   * pass owpg_thumbnail_max_work() of the size they draw at.
   * The environment raises the work and time limits of every render, so a
   * user can let a program's plug-ins draw more: OWPG_MAX_WORK=N makes the
   * work limit at least N units (0: none), OWPG_TIMEOUT_SECONDS=S makes a
   * time limit at least S seconds (0: none). Values that are not numbers
   * of at least 0 are ignored. */
  int64_t max_pixels;     /* beyond it: OWPG_ERROR_TOO_LARGE */
  uint64_t max_work;      /* beyond it: OWPG_ERROR_LIMIT */
  double timeout_seconds; /* drawing time; beyond it: OWPG_ERROR_LIMIT */
  /* Asked between drawing operations; non-zero stops the render with
   * OWPG_ERROR_CANCELLED. May be NULL. */
  int (*cancel)(void *user_data);
  void *cancel_user_data;
  /* Added after version 0.1.0: options of older callers read as 0 here. */
  int page;     /* non-zero: the declared page, not only the drawn area */
  owpg_fit fit; /* with both width and height */
  double zoom;  /* without width and height: a factor; 0 is 1 */
} owpg_render_options;

#define OWPG_DEFAULT_MAX_PIXELS 50000000
#define OWPG_DEFAULT_MAX_WORK UINT64_C(12500000000)  /* about 10 s of drawing */
#define OWPG_THUMBNAIL_MAX_WORK UINT64_C(1250000000) /* about 1 s */

/* The work limit for a thumbnail or an image loader drawing width x height
 * pixels, as pixwright thumbnail sets it: OWPG_THUMBNAIL_MAX_WORK up to
 * 1024 pixels a side, in proportion to the longer side beyond, at most
 * OWPG_DEFAULT_MAX_WORK. Sides of 0 or less count as 0. */
OWPG_API uint64_t owpg_thumbnail_max_work(int32_t width, int32_t height);

/* As owpg_open_options_init_sized and its macro. */
OWPG_API void owpg_render_options_init_sized(owpg_render_options *options, size_t size);
OWPG_API void owpg_render_options_init(owpg_render_options *options);
#define owpg_render_options_init(options) \
  owpg_render_options_init_sized((options), sizeof *(options))

/* The size the render calls give for options. */
OWPG_API owpg_status owpg_render_size(const owpg_picture *picture,
                                      const owpg_render_options *options, int32_t *width,
                                      int32_t *height);

/* Renders into the caller's width x height pixels, rows stride bytes apart
 * (a multiple of 4, at least width * 4): the natural size of options (dpi
 * and page) stretched to fill them; width, height, fit and zoom are not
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
OWPG_API owpg_status owpg_render_document(const owpg_picture *picture, owpg_document_format format,
                                          const owpg_render_options *options, unsigned char **data,
                                          size_t *size);

/* Releases a block the library handed out; NULL is allowed. */
OWPG_API void owpg_free(void *block);

#ifdef __cplusplus
}
#endif

#endif /* OWPG_OWPG_H */
