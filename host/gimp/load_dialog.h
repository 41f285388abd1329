/* SPDX-License-Identifier: MIT */
/* The dialog of an interactive load: the size to draw the picture at and
 * whether to import its paths, in the manner of GIMP's vector imports. */
#ifndef OWPG_GIMP_LOAD_DIALOG_H
#define OWPG_GIMP_LOAD_DIALOG_H

#include <glib.h>
#include <owpg/owpg.h>

#include "host/gimp/load_options.h"

/* Shows the dialog for picture, starting from load; FALSE when cancelled.
 * On OK, load holds what was chosen. */
gboolean wpg_load_dialog(const gchar *filename, const owpg_picture *picture, WpgLoadOptions *load);

#endif
