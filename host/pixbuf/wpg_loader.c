/* SPDX-License-Identifier: MIT */
/* SPDX-License-Identifier: MIT */
/* A gdk-pixbuf loader for WPG pictures on the owpg C API. The bytes are
 * gathered only as far as the picture goes: the picture is opened from what
 * has come once that is 64 KiB, and again each time it has doubled, until
 * it opens; whatever follows is not kept. Those openings decode embedded
 * pictures for the smallest output only, as their size is still unknown:
 * they tell where the picture ends and its own size for the size callback.
 * The picture is then opened once more for the size the caller asked for,
 * so embedded pictures are decoded for it (for any size when the caller
 * keeps the picture's own), and rendered once at that size:
 * vectors are drawn at it, never scaled as a bitmap. */
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf.h>
#undef GDK_PIXBUF_ENABLE_BACKEND
#include <gmodule.h>
#include <owpg/owpg.h>

/* The first try at opening what has come; each later one waits for twice
 * as many bytes, so a picture is parsed at most about twice over. */
#define FIRST_TRY_BYTES ((guint)1 << 16)

typedef struct {
  GdkPixbufModuleSizeFunc size_func;
  GdkPixbufModulePreparedFunc prepared_func;
  GdkPixbufModuleUpdatedFunc updated_func;
  gpointer user_data;
  GByteArray *bytes; /* the picture's, kept for the opening that draws */
  guint next_try;
  owpg_picture *picture; /* opened for the smallest output: its size, its end */
} WpgContext;

static gpointer wpg_begin_load(GdkPixbufModuleSizeFunc size_func,
                               GdkPixbufModulePreparedFunc prepared_func,
                               GdkPixbufModuleUpdatedFunc updated_func, gpointer user_data,
                               GError **error) {
  (void)error;
  WpgContext *context = g_new0(WpgContext, 1);
  context->size_func = size_func;
  context->prepared_func = prepared_func;
  context->updated_func = updated_func;
  context->user_data = user_data;
  context->bytes = g_byte_array_new();
  context->next_try = FIRST_TRY_BYTES;
  return context;
}

static GdkPixbufError error_code_of(owpg_status status) {
  switch (status) {
    case OWPG_ERROR_NO_MEMORY:
    case OWPG_ERROR_TOO_LARGE: return GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY;
    case OWPG_ERROR_UNSUPPORTED:
    case OWPG_ERROR_NOT_WPG: return GDK_PIXBUF_ERROR_UNKNOWN_TYPE;
    default: return GDK_PIXBUF_ERROR_CORRUPT_IMAGE;
  }
}

static gboolean fail(GError **error, owpg_status status) {
  g_set_error(error, GDK_PIXBUF_ERROR, error_code_of(status), "WPG: %s (%s)", owpg_strerror(status),
              owpg_last_error());
  return FALSE;
}

/* Straight 0xAARRGGBB words become the pixbuf's R, G, B, A bytes. */
static void copy_pixels(const guint32 *argb, GdkPixbuf *pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar *rows = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    guchar *out = rows + (gsize)y * (gsize)stride;
    for (int x = 0; x < width; ++x) {
      const guint32 p = argb[(gsize)y * (gsize)width + (gsize)x];
      out[4 * x] = (guchar)(p >> 16);
      out[4 * x + 1] = (guchar)(p >> 8);
      out[4 * x + 2] = (guchar)p;
      out[4 * x + 3] = (guchar)(p >> 24);
    }
  }
}

/* Opens the picture from the bytes that have come, its embedded pictures
 * decoded for an output of width x height (0: any size). */
static owpg_status open_for(const WpgContext *context, int32_t width, int32_t height,
                            owpg_picture **picture) {
  owpg_open_options options;
  owpg_open_options_init(&options);
  options.max_width = width;
  options.max_height = height;
  return owpg_open_memory(context->bytes->data, context->bytes->len, &options, picture);
}

/* Opens the picture for its size and its end from the bytes that have
 * come. A prefix that does not open yet may be a picture cut short; one
 * that holds no picture at all never becomes one. */
static owpg_status try_open(WpgContext *context) {
  return open_for(context, 1, 1, &context->picture);
}

static gboolean wpg_load_increment(gpointer data, const guchar *buffer, guint size,
                                   GError **error) {
  WpgContext *context = data;
  /* What follows the picture's end is not kept. */
  if (context->picture != NULL) return TRUE;
  g_byte_array_append(context->bytes, buffer, size);
  if (context->bytes->len < context->next_try) return TRUE;
  const owpg_status status = try_open(context);
  if (status == OWPG_OK) return TRUE;
  if (status == OWPG_ERROR_NOT_WPG || status == OWPG_ERROR_UNSUPPORTED ||
      status == OWPG_ERROR_NO_MEMORY) {
    return fail(error, status);
  }
  context->next_try = context->bytes->len > G_MAXUINT / 2 ? G_MAXUINT : context->bytes->len * 2;
  return TRUE;
}

/* What the load left out reaches the program's user as the pixbuf's
 * "owpg::warning" option, one sentence a line. */
static void set_warnings(const owpg_picture *picture, GdkPixbuf *pixbuf) {
  const size_t count = owpg_warning_count(picture);
  if (count == 0) return;
  GString *text = g_string_new(NULL);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) g_string_append_c(text, '\n');
    g_string_append(text, owpg_warning(picture, i));
  }
  gdk_pixbuf_set_option(pixbuf, "owpg::warning", text->str);
  g_string_free(text, TRUE);
}

static gboolean render(WpgContext *context, GError **error) {
  owpg_info info;
  owpg_get_info(context->picture, &info);
  /* Only its size was wanted of it. */
  owpg_close(context->picture);
  context->picture = NULL;
  int width = info.width_pixels, height = info.height_pixels;
  if (context->size_func != NULL) {
    context->size_func(&width, &height, context->user_data);
    /* A caller that only wanted the size. */
    if (width == 0 || height == 0) return TRUE;
  }
  /* A size asked for bounds the embedded pictures; the picture's own is
   * drawn as pixwright convert draws it, with them at their best. */
  const gboolean asked = width != info.width_pixels || height != info.height_pixels;
  owpg_picture *picture = NULL;
  const owpg_status opened = open_for(context, asked ? width : 0, asked ? height : 0, &picture);
  if (opened != OWPG_OK) return fail(error, opened);
  g_byte_array_unref(context->bytes);
  context->bytes = NULL;
  owpg_render_options options;
  owpg_render_options_init(&options);
  options.width = width;
  options.height = height;
  options.alpha = OWPG_ALPHA_STRAIGHT;
  /* Viewers and file managers draw while someone waits, as long as the
   * size asked for needs. */
  options.max_work = owpg_thumbnail_max_work(width, height);
  guint32 *argb = NULL;
  int32_t w = 0, h = 0;
  const owpg_status status = owpg_render_pixels(picture, &options, &argb, &w, &h);
  if (status != OWPG_OK) {
    owpg_close(picture);
    return fail(error, status);
  }
  GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
  if (pixbuf == NULL) {
    owpg_free(argb);
    owpg_close(picture);
    return fail(error, OWPG_ERROR_NO_MEMORY);
  }
  copy_pixels(argb, pixbuf);
  owpg_free(argb);
  set_warnings(picture, pixbuf);
  owpg_close(picture);
  if (context->prepared_func != NULL) context->prepared_func(pixbuf, NULL, context->user_data);
  if (context->updated_func != NULL) context->updated_func(pixbuf, 0, 0, w, h, context->user_data);
  g_object_unref(pixbuf);
  return TRUE;
}

static gboolean wpg_stop_load(gpointer data, GError **error) {
  WpgContext *context = data;
  const owpg_status status = context->picture != NULL ? OWPG_OK : try_open(context);
  const gboolean ok = status == OWPG_OK ? render(context, error) : fail(error, status);
  owpg_close(context->picture);
  if (context->bytes != NULL) g_byte_array_unref(context->bytes);
  g_free(context);
  return ok;
}

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule *module);
G_MODULE_EXPORT void fill_info(GdkPixbufFormat *info);

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule *module) {
  module->begin_load = wpg_begin_load;
  module->load_increment = wpg_load_increment;
  module->stop_load = wpg_stop_load;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat *info) {
  /* The signature FF 'W' 'P' 'C', any data offset and product, file type
   * 22 (a picture) and major version 1 or 2. ('x' in a mask: any byte.) */
  static GdkPixbufModulePattern signature[] = {
      {(char *)"\377WPCxxxxx\026\001", (char *)"    xxxxx  ", 100},
      {(char *)"\377WPCxxxxx\026\002", (char *)"    xxxxx  ", 100},
      {NULL, NULL, 0}};
  static gchar *mime_types[] = {(gchar *)"application/x-wpg", (gchar *)"image/x-wpg", NULL};
  static gchar *extensions[] = {(gchar *)"wpg", NULL};
  info->name = (gchar *)"wpg";
  info->signature = signature;
  info->description = (gchar *)"WPG picture";
  info->mime_types = mime_types;
  info->extensions = extensions;
  info->flags = GDK_PIXBUF_FORMAT_SCALABLE | GDK_PIXBUF_FORMAT_THREADSAFE;
  info->license = (gchar *)"MIT";
}
