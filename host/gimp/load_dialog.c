/* SPDX-License-Identifier: MIT */
#include "host/gimp/load_dialog.h"

#include <libgimp/gimp.h>
#include <libgimp/gimpui.h>

#define PLUG_IN_BINARY "file-wpg"
#define PLUG_IN_ROLE "gimp-file-wpg"
#define PREVIEW_SIZE 200

typedef struct {
  const owpg_picture *picture;
  GtkWidget *width;
  GtkWidget *height;
  GtkWidget *resolution;
  GtkWidget *chain;
  GtkWidget *page;
  gboolean updating;
} SizeWidgets;

/* The library's options for what the dialog shows: the drawing or the page. */
static void size_options(const SizeWidgets *size, owpg_render_options *options) {
  owpg_render_options_init(options);
  options->page = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(size->page));
}

/* The size the library gives for options; FALSE when it gives none. */
static gboolean library_size(const owpg_picture *picture, const owpg_render_options *options,
                             gint32 *width, gint32 *height) {
  return owpg_render_size(picture, options, width, height) == OWPG_OK;
}

static void show_size(SizeWidgets *size, gint32 width, gint32 height) {
  size->updating = TRUE;
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(size->width), width);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(size->height), height);
  size->updating = FALSE;
}

static void resolution_changed(GtkSpinButton *spin, SizeWidgets *size) {
  if (size->updating) return;
  owpg_render_options options;
  size_options(size, &options);
  options.dpi = gtk_spin_button_get_value(spin);
  gint32 width, height;
  if (library_size(size->picture, &options, &width, &height)) show_size(size, width, height);
}

/* With the chain closed, the other side is the library's for this one. */
static void side_changed(GtkSpinButton *spin, SizeWidgets *size) {
  if (size->updating || !gimp_chain_button_get_active(GIMP_CHAIN_BUTTON(size->chain))) return;
  owpg_render_options options;
  size_options(size, &options);
  const gint32 value = gtk_spin_button_get_value_as_int(spin);
  if (GTK_WIDGET(spin) == size->width) {
    options.width = value;
  } else {
    options.height = value;
  }
  gint32 width, height;
  if (library_size(size->picture, &options, &width, &height)) show_size(size, width, height);
}

/* The drawing and the page may differ in shape: the size starts again from
 * the resolution. */
static void area_toggled(GtkToggleButton *toggle, SizeWidgets *size) {
  (void)toggle;
  resolution_changed(GTK_SPIN_BUTTON(size->resolution), size);
}

static GtkWidget *spin_button(gdouble value, gdouble lower, gdouble upper, gint digits) {
  GtkObject *adjustment = gtk_adjustment_new(value, lower, upper, 1, 10, 0);
  GtkWidget *spin = gtk_spin_button_new(GTK_ADJUSTMENT(adjustment), 1, digits);
  gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin), TRUE);
  gtk_entry_set_activates_default(GTK_ENTRY(spin), TRUE);
  return spin;
}

static void attach_row(GtkWidget *table, gint row, const gchar *label, GtkWidget *widget,
                       const gchar *unit) {
  GtkWidget *name = gtk_label_new_with_mnemonic(label);
  gtk_misc_set_alignment(GTK_MISC(name), 0.0, 0.5);
  gtk_label_set_mnemonic_widget(GTK_LABEL(name), widget);
  gtk_table_attach(GTK_TABLE(table), name, 0, 1, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
  gtk_table_attach(GTK_TABLE(table), widget, 1, 2, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
  GtkWidget *units = gtk_label_new(unit);
  gtk_misc_set_alignment(GTK_MISC(units), 0.0, 0.5);
  gtk_table_attach(GTK_TABLE(table), units, 2, 3, row, row + 1, GTK_FILL, GTK_FILL, 0, 0);
}

/* The picture drawn to fit the preview, over white as GIMP's previews are. */
static GtkWidget *preview(const owpg_picture *picture) {
  owpg_render_options options;
  owpg_render_options_init(&options);
  options.alpha = OWPG_ALPHA_STRAIGHT;
  options.background = 0xFFFFFFFF;
  options.max_work = owpg_thumbnail_max_work(PREVIEW_SIZE, PREVIEW_SIZE);
  options.width = options.height = PREVIEW_SIZE;
  options.fit = OWPG_FIT_INSIDE;
  guint32 *argb = NULL;
  int32_t width = 0, height = 0;
  if (owpg_render_pixels(picture, &options, &argb, &width, &height) != OWPG_OK) {
    return gtk_label_new("(no preview)");
  }
  GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  guchar *rows = gdk_pixbuf_get_pixels(pixbuf);
  const gint stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (gint y = 0; y < height; ++y) {
    for (gint x = 0; x < width; ++x) {
      const guint32 p = argb[(gsize)y * (gsize)width + (gsize)x];
      guchar *out = rows + (gsize)y * (gsize)stride + 3 * (gsize)x;
      out[0] = (guchar)(p >> 16);
      out[1] = (guchar)(p >> 8);
      out[2] = (guchar)p;
    }
  }
  owpg_free(argb);
  GtkWidget *image = gtk_image_new_from_pixbuf(pixbuf);
  g_object_unref(pixbuf);
  return image;
}

static void paths_toggled(GtkToggleButton *toggle, GtkWidget *merge) {
  gtk_widget_set_sensitive(merge, gtk_toggle_button_get_active(toggle));
}

gboolean wpg_load_dialog(const gchar *filename, const owpg_picture *picture, WpgLoadOptions *load) {
  gimp_ui_init(PLUG_IN_BINARY, FALSE);
  GtkWidget *dialog = gimp_dialog_new("Render WPG Picture", PLUG_IN_ROLE, NULL, 0,
                                      gimp_standard_help_func, "file-wpg-load", "_Cancel",
                                      GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, NULL);
  gtk_dialog_set_alternative_button_order(GTK_DIALOG(dialog), GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL,
                                          -1);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gimp_window_set_transient(GTK_WINDOW(dialog));

  GtkWidget *hbox = gtk_hbox_new(FALSE, 12);
  gtk_container_set_border_width(GTK_CONTAINER(hbox), 12);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), hbox, TRUE, TRUE, 0);

  /* The picture and what it says of itself. */
  GtkWidget *left = gtk_vbox_new(FALSE, 6);
  gtk_box_pack_start(GTK_BOX(hbox), left, FALSE, FALSE, 0);
  GtkWidget *frame = gtk_frame_new(NULL);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(frame), preview(picture));
  gtk_box_pack_start(GTK_BOX(left), frame, FALSE, FALSE, 0);
  owpg_info info;
  if (owpg_get_info(picture, &info) == OWPG_OK) {
    gchar *text = g_strdup_printf("%s\nWPG %d.%d, page %.2f \303\227 %.2f in",
                                  gimp_filename_to_utf8(filename), info.major_version,
                                  info.minor_version, info.width_inches, info.height_inches);
    GtkWidget *label = gtk_label_new(text);
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 28);
    gtk_box_pack_start(GTK_BOX(left), label, FALSE, FALSE, 0);
    g_free(text);
  }

  /* The size: a resolution sets both sides; with the chain closed, one
   * side sets the other. Every size is the library's. */
  GtkWidget *right = gtk_vbox_new(FALSE, 12);
  gtk_box_pack_start(GTK_BOX(hbox), right, TRUE, TRUE, 0);
  GtkWidget *table = gtk_table_new(3, 4, FALSE);
  gtk_table_set_row_spacings(GTK_TABLE(table), 6);
  gtk_table_set_col_spacings(GTK_TABLE(table), 6);
  gtk_box_pack_start(GTK_BOX(right), table, FALSE, FALSE, 0);

  SizeWidgets size = {picture, NULL, NULL, NULL, NULL, NULL, FALSE};
  /* What to take: the area the picture draws, or the page it declares. */
  GtkWidget *drawing = gtk_radio_button_new_with_mnemonic(NULL, "The _drawing");
  size.page = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(drawing),
                                                             "The _page it is on");
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(size.page), load->page != 0);
  GtkWidget *area = gtk_hbox_new(FALSE, 12);
  gtk_box_pack_start(GTK_BOX(area), drawing, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(area), size.page, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(right), area, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(right), area, 0);
  const gdouble resolution = load->resolution > 0 ? load->resolution : 96;
  size.width = spin_button(1, 1, GIMP_MAX_IMAGE_SIZE, 0);
  size.height = spin_button(1, 1, GIMP_MAX_IMAGE_SIZE, 0);
  size.resolution = spin_button(resolution, GIMP_MIN_RESOLUTION, GIMP_MAX_RESOLUTION, 3);
  attach_row(table, 0, "_Width:", size.width, "pixels");
  attach_row(table, 1, "_Height:", size.height, "pixels");
  attach_row(table, 2, "_Resolution:", size.resolution, "pixels/in");
  size.chain = gimp_chain_button_new(GIMP_CHAIN_RIGHT);
  gimp_chain_button_set_active(GIMP_CHAIN_BUTTON(size.chain), TRUE);
  gtk_table_attach(GTK_TABLE(table), size.chain, 3, 4, 0, 2, GTK_SHRINK | GTK_FILL,
                   GTK_SHRINK | GTK_FILL, 0, 0);
  resolution_changed(GTK_SPIN_BUTTON(size.resolution), &size);
  g_signal_connect(size.resolution, "value-changed", G_CALLBACK(resolution_changed), &size);
  g_signal_connect(size.width, "value-changed", G_CALLBACK(side_changed), &size);
  g_signal_connect(size.height, "value-changed", G_CALLBACK(side_changed), &size);
  g_signal_connect(size.page, "toggled", G_CALLBACK(area_toggled), &size);

  /* The paths, as GIMP's SVG import offers them. */
  GtkWidget *paths = gtk_check_button_new_with_mnemonic("Import _paths");
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(paths), load->paths != WPG_PATHS_NONE);
  gtk_box_pack_start(GTK_BOX(right), paths, FALSE, FALSE, 0);
  GtkWidget *merge = gtk_check_button_new_with_mnemonic("Merge imported paths");
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(merge), load->paths == WPG_PATHS_MERGED);
  gtk_widget_set_sensitive(merge, load->paths != WPG_PATHS_NONE);
  gtk_box_pack_start(GTK_BOX(right), merge, FALSE, FALSE, 0);
  g_signal_connect(paths, "toggled", G_CALLBACK(paths_toggled), merge);

  gtk_widget_show_all(dialog);
  const gboolean ok = gimp_dialog_run(GIMP_DIALOG(dialog)) == GTK_RESPONSE_OK;
  if (ok) {
    load->resolution = gtk_spin_button_get_value(GTK_SPIN_BUTTON(size.resolution));
    load->width = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(size.width));
    load->height = gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(size.height));
    load->page = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(size.page));
    load->paths = !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(paths))  ? WPG_PATHS_NONE
                  : gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(merge)) ? WPG_PATHS_MERGED
                                                                           : WPG_PATHS_EACH;
  }
  gtk_widget_destroy(dialog);
  return ok;
}
