/* SPDX-License-Identifier: MIT */
/* What a load of a WPG picture into GIMP asks of the library: the size (a
 * resolution, or a width and height, of the drawing or of the page) and
 * which paths to import. */
#ifndef OWPG_GIMP_LOAD_OPTIONS_H
#define OWPG_GIMP_LOAD_OPTIONS_H

#include <glib.h>
#include <owpg/owpg.h>

typedef enum {
  WPG_PATHS_NONE = 0,
  WPG_PATHS_EACH = 1,  /* one GIMP path for each of the picture's paths */
  WPG_PATHS_MERGED = 2 /* all of them in one GIMP path */
} WpgPathImport;

typedef struct {
  gdouble resolution; /* dots per inch; 0: the picture's own size */
  gint32 width;       /* pixels; 0: from the resolution (or the other side) */
  gint32 height;
  gint32 paths; /* a WpgPathImport */
  gint32 page;  /* non-zero: the page the picture declares, not what it draws */
} WpgLoadOptions;

/* The library's render options for a load with these options. */
void wpg_render_options_for(const WpgLoadOptions *load, owpg_render_options *options);

#endif
