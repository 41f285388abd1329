/* SPDX-License-Identifier: MIT */
/* The public header compiles as strict C: no C++ reaches a C program. */
#include <owpg/owpg.h>

int main(void) {
  owpg_render_options options;
  owpg_render_options_init(&options);
  return owpg_strerror(OWPG_OK)[0] == '\0';
}
