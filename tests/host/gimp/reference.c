/* SPDX-License-Identifier: MIT */
/* What GIMP should get for a load, straight from the C API: prints the size
 * for a resolution, width and height (as file-wpg-load takes them) and, given
 * an output, writes the straight RGBA pixels there as a PAM image.
 * Usage: reference IN RESOLUTION WIDTH HEIGHT PAGE [OUT.pam] */
#include <owpg/owpg.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 6 && argc != 7) {
    fprintf(stderr, "usage: reference IN RESOLUTION WIDTH HEIGHT PAGE [OUT.pam]\n");
    return 1;
  }
  owpg_picture *picture = NULL;
  if (owpg_open_file(argv[1], NULL, &picture) != OWPG_OK) {
    fprintf(stderr, "%s\n", owpg_last_error());
    return 2;
  }
  owpg_render_options options;
  owpg_render_options_init(&options);
  options.dpi = atof(argv[2]);
  options.width = atoi(argv[3]);
  options.height = atoi(argv[4]);
  options.page = atoi(argv[5]);
  options.alpha = OWPG_ALPHA_STRAIGHT;
  uint32_t *pixels = NULL;
  int32_t width = 0, height = 0;
  if (owpg_render_pixels(picture, &options, &pixels, &width, &height) != OWPG_OK) {
    fprintf(stderr, "%s\n", owpg_last_error());
    owpg_close(picture);
    return 3;
  }
  owpg_close(picture);
  printf("%d %d\n", (int)width, (int)height);
  int status = 0;
  if (argc == 7) {
    FILE *out = fopen(argv[6], "wb");
    if (out == NULL) {
      perror(argv[6]);
      owpg_free(pixels);
      return 4;
    }
    fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
            (int)width, (int)height);
    for (int64_t i = 0; i < (int64_t)width * height; ++i) {
      const uint32_t p = pixels[i];
      const unsigned char rgba[4] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8),
                                     (unsigned char)p, (unsigned char)(p >> 24)};
      fwrite(rgba, 1, 4, out);
    }
    status = fclose(out) == 0 ? 0 : 4;
  }
  owpg_free(pixels);
  return status;
}
