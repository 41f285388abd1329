/* SPDX-License-Identifier: MIT */
/* file-wpg: a GIMP 2.10 plug-in that loads WPG pictures through the owpg C
 * API. The vectors are drawn at the size the load asks for (interactively
 * through a dialog, as GIMP's vector imports do), never scaled as a bitmap;
 * the picture's paths can come in as GIMP paths. */
#include <libgimp/gimp.h>
#include <owpg/owpg.h>
#include <string.h>

#include "host/gimp/load_dialog.h"
#include "host/gimp/load_options.h"

#define LOAD_PROC "file-wpg-load"
#define LOAD_THUMB_PROC "file-wpg-load-thumb"

static void query(void);
static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                GimpParam **return_vals);

const GimpPlugInInfo PLUG_IN_INFO = {NULL, NULL, query, run};

MAIN()

static void query(void) {
  static const GimpParamDef load_args[] = {
      {GIMP_PDB_INT32, "run-mode", "The run mode { RUN-INTERACTIVE (0), RUN-NONINTERACTIVE (1) }"},
      {GIMP_PDB_STRING, "filename", "The name of the file to load"},
      {GIMP_PDB_STRING, "raw-filename", "The name of the file to load"},
      {GIMP_PDB_FLOAT, "resolution",
       "Resolution in pixels per inch (0: the picture's own size, at 96)"},
      {GIMP_PDB_INT32, "width", "Width in pixels (0: from the resolution, or the height)"},
      {GIMP_PDB_INT32, "height", "Height in pixels (0: from the resolution, or the width)"},
      {GIMP_PDB_INT32, "paths",
       "Import the picture's paths: 0 no, 1 each as a path of its own, 2 merged in one"},
      {GIMP_PDB_INT32, "page",
       "0: the area the picture draws, 1: the page it declares (the drawing placed on it)"},
  };
  static const GimpParamDef load_return_vals[] = {
      {GIMP_PDB_IMAGE, "image", "Output image"},
  };
  static const GimpParamDef thumb_args[] = {
      {GIMP_PDB_STRING, "filename", "The name of the file to load"},
      {GIMP_PDB_INT32, "thumb-size", "Preferred thumbnail size"},
  };
  static const GimpParamDef thumb_return_vals[] = {
      {GIMP_PDB_IMAGE, "image", "Thumbnail image"},
      {GIMP_PDB_INT32, "image-width", "Width of the full-sized image"},
      {GIMP_PDB_INT32, "image-height", "Height of the full-sized image"},
  };

  gimp_install_procedure(LOAD_PROC, "Loads WPG pictures (WordPerfect Graphics 1 and 2)",
                         "Draws the picture's vectors at the size asked for, through owpg.", "owpg",
                         "owpg", "2027", "WPG picture", NULL, GIMP_PLUGIN, G_N_ELEMENTS(load_args),
                         G_N_ELEMENTS(load_return_vals), load_args, load_return_vals);
  gimp_register_file_handler_mime(LOAD_PROC, "application/x-wpg");
  /* The signature, then file type 22: a picture, not a document that
   * shares the signature. */
  gimp_register_magic_load_handler(LOAD_PROC, "wpg", "", "0,string,\\377WPC,&9,byte,22");

  gimp_install_procedure(LOAD_THUMB_PROC, "Loads a thumbnail of a WPG picture",
                         "Draws the picture to fit the thumbnail size.", "owpg", "owpg", "2027",
                         NULL, NULL, GIMP_PLUGIN, G_N_ELEMENTS(thumb_args),
                         G_N_ELEMENTS(thumb_return_vals), thumb_args, thumb_return_vals);
  gimp_register_thumbnail_loader(LOAD_PROC, LOAD_THUMB_PROC);
}

void wpg_render_options_for(const WpgLoadOptions *load, owpg_render_options *options) {
  owpg_render_options_init(options);
  options->dpi = load->resolution;
  options->width = load->width;
  options->height = load->height;
  options->page = load->page != 0;
  options->alpha = OWPG_ALPHA_STRAIGHT;
}

static GError *owpg_error(owpg_status status) {
  const char *detail = owpg_last_error();
  return g_error_new(G_FILE_ERROR, G_FILE_ERROR_FAILED, "%s",
                     detail != NULL && *detail != '\0' ? detail : owpg_strerror(status));
}

static int report_progress(double fraction, void *user_data) {
  (void)user_data;
  gimp_progress_update(fraction);
  return 0;
}

/* max_side: the longest side it is drawn at, which bounds what its embedded
 * pictures are decoded for (0: any size). */
static owpg_picture *open_picture(const gchar *filename, gboolean progress, gint max_side,
                                  GError **error) {
  owpg_open_options options;
  owpg_open_options_init(&options);
  if (progress) options.progress = report_progress;
  options.max_width = options.max_height = max_side;
  owpg_picture *picture = NULL;
  const owpg_status status = owpg_open_file(filename, &options, &picture);
  if (status != OWPG_OK) {
    g_propagate_error(error, owpg_error(status));
    return NULL;
  }
  return picture;
}

/* A new RGBA image of the picture drawn with options; -1 after an error. */
static gint32 render_image(owpg_picture *picture, const gchar *filename,
                           const owpg_render_options *options, gdouble resolution, GError **error) {
  guint32 *argb = NULL;
  int32_t width = 0, height = 0;
  const owpg_status status = owpg_render_pixels(picture, options, &argb, &width, &height);
  if (status != OWPG_OK) {
    g_propagate_error(error, owpg_error(status));
    return -1;
  }
  /* 0xAARRGGBB words to the R, G, B, A bytes of GIMP's layer, in place. */
  guchar *rgba = (guchar *)argb;
  for (gsize i = 0; i < (gsize)width * (gsize)height; ++i) {
    const guint32 p = argb[i];
    rgba[4 * i] = (guchar)(p >> 16);
    rgba[4 * i + 1] = (guchar)(p >> 8);
    rgba[4 * i + 2] = (guchar)p;
    rgba[4 * i + 3] = (guchar)(p >> 24);
  }
  const gint32 image = gimp_image_new(width, height, GIMP_RGB);
  gimp_image_undo_disable(image);
  gimp_image_set_filename(image, filename);
  if (resolution > 0) gimp_image_set_resolution(image, resolution, resolution);
  const gint32 layer = gimp_layer_new(image, "Rendered WPG", width, height, GIMP_RGBA_IMAGE, 100,
                                      gimp_image_get_default_new_layer_mode(image));
  gimp_image_insert_layer(image, layer, -1, 0);
  GeglBuffer *buffer = gimp_drawable_get_buffer(layer);
  gegl_buffer_set(buffer, GEGL_RECTANGLE(0, 0, width, height), 0, babl_format("R'G'B'A u8"), rgba,
                  GEGL_AUTO_ROWSTRIDE);
  g_object_unref(buffer);
  owpg_free(argb);
  return image;
}

/* The picture's paths as GIMP paths, from its SVG at the image's size. */
static void import_paths(owpg_picture *picture, gint32 image, const owpg_render_options *pixels,
                         gint32 paths) {
  owpg_render_options options = *pixels;
  options.width = gimp_image_width(image);
  options.height = gimp_image_height(image);
  unsigned char *svg = NULL;
  size_t size = 0;
  if (owpg_render_document(picture, OWPG_FORMAT_SVG, &options, &svg, &size) != OWPG_OK) {
    g_message("The picture's paths could not be read: %s", owpg_last_error());
    return;
  }
  gint count = 0;
  gint32 *vectors = NULL;
  if (size <= G_MAXINT) {
    gimp_vectors_import_from_string(image, (const gchar *)svg, (gint)size,
                                    paths == WPG_PATHS_MERGED, TRUE, &count, &vectors);
  }
  g_free(vectors);
  owpg_free(svg);
}

static gint32 load_image(const gchar *filename, const WpgLoadOptions *load, owpg_picture *picture,
                         GError **error) {
  owpg_render_options options;
  wpg_render_options_for(load, &options);
  gimp_progress_init_printf("Rendering '%s'", gimp_filename_to_utf8(filename));
  gdouble resolution = load->resolution;
  if (resolution <= 0 && load->width == 0 && load->height == 0) {
    resolution = 96; /* the library's own size is at 96 dots per inch */
  }
  const gint32 image = render_image(picture, filename, &options, resolution, error);
  if (image != -1 && load->paths != WPG_PATHS_NONE)
    import_paths(picture, image, &options, load->paths);
  gimp_progress_update(1.0);
  return image;
}

/* The largest size inside size x size, proportions kept, by the library. */
static gint32 load_thumbnail(const gchar *filename, gint size, gint32 *full_width,
                             gint32 *full_height, GError **error) {
  owpg_picture *picture = open_picture(filename, FALSE, size, error);
  if (picture == NULL) return -1;
  owpg_info info;
  owpg_get_info(picture, &info);
  *full_width = info.width_pixels;
  *full_height = info.height_pixels;
  owpg_render_options options;
  owpg_render_options_init(&options);
  options.alpha = OWPG_ALPHA_STRAIGHT;
  options.width = options.height = size;
  options.fit = OWPG_FIT_INSIDE;
  /* Thumbnails are drawn while someone waits for the open dialog, as long
   * as their size needs. */
  int32_t width = 0, height = 0;
  options.max_work = owpg_thumbnail_max_work(size, size);
  if (owpg_render_size(picture, &options, &width, &height) == OWPG_OK) {
    options.max_work = owpg_thumbnail_max_work(width, height);
  }
  const gint32 image = render_image(picture, filename, &options, 0, error);
  owpg_close(picture);
  return image;
}

static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                GimpParam **return_vals) {
  static GimpParam values[4];
  GError *error = NULL;
  gegl_init(NULL, NULL);
  *nreturn_vals = 1;
  *return_vals = values;
  values[0].type = GIMP_PDB_STATUS;
  values[0].data.d_status = GIMP_PDB_CALLING_ERROR;

  if (strcmp(name, LOAD_PROC) == 0 && nparams >= 3) {
    const GimpRunMode run_mode = param[0].data.d_int32;
    const gchar *filename = param[1].data.d_string;
    WpgLoadOptions load = {0, 0, 0, WPG_PATHS_NONE, 0};
    if (run_mode == GIMP_RUN_NONINTERACTIVE) {
      if (nparams > 3) load.resolution = param[3].data.d_float;
      if (nparams > 4) load.width = param[4].data.d_int32;
      if (nparams > 5) load.height = param[5].data.d_int32;
      if (nparams > 6) load.paths = param[6].data.d_int32;
      if (nparams > 7) load.page = param[7].data.d_int32;
      if (load.resolution < 0 || load.width < 0 || load.height < 0 || load.paths < 0 ||
          load.paths > WPG_PATHS_MERGED || load.page < 0 || load.page > 1) {
        return;
      }
    } else {
      gimp_get_data(LOAD_PROC, &load);
    }
    values[0].data.d_status = GIMP_PDB_EXECUTION_ERROR;
    owpg_picture *picture = open_picture(filename, run_mode != GIMP_RUN_NONINTERACTIVE, 0, &error);
    if (picture != NULL && run_mode == GIMP_RUN_INTERACTIVE &&
        !wpg_load_dialog(filename, picture, &load)) {
      values[0].data.d_status = GIMP_PDB_CANCEL;
    } else if (picture != NULL) {
      const gint32 image = load_image(filename, &load, picture, &error);
      if (image != -1) {
        *nreturn_vals = 2;
        values[0].data.d_status = GIMP_PDB_SUCCESS;
        values[1].type = GIMP_PDB_IMAGE;
        values[1].data.d_image = image;
        if (run_mode != GIMP_RUN_NONINTERACTIVE) {
          /* A size in pixels belongs to this picture; the rest is kept. */
          WpgLoadOptions kept = load;
          kept.width = kept.height = 0;
          gimp_set_data(LOAD_PROC, &kept, sizeof kept);
        }
      }
    }
    owpg_close(picture);
  } else if (strcmp(name, LOAD_THUMB_PROC) == 0 && nparams >= 2) {
    gint32 width = 0, height = 0;
    values[0].data.d_status = GIMP_PDB_EXECUTION_ERROR;
    const gint32 image =
        load_thumbnail(param[0].data.d_string, param[1].data.d_int32, &width, &height, &error);
    if (image != -1) {
      *nreturn_vals = 4;
      values[0].data.d_status = GIMP_PDB_SUCCESS;
      values[1].type = GIMP_PDB_IMAGE;
      values[1].data.d_image = image;
      values[2].type = GIMP_PDB_INT32;
      values[2].data.d_int32 = width;
      values[3].type = GIMP_PDB_INT32;
      values[3].data.d_int32 = height;
    }
  }

  if (error != NULL) {
    /* GIMP shows it as why the file could not be opened. */
    *nreturn_vals = 2;
    values[1].type = GIMP_PDB_STRING;
    values[1].data.d_string = g_strdup(error->message);
    g_error_free(error);
  }
}
