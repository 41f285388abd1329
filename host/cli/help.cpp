// pixwright --help and --version.
#include <cstdio>

#include "host/cli/commands.h"

namespace host::cli {

void printHelp() {
  std::fputs(
      "Usage: pixwright COMMAND [OPTION]... FILE...\n"
      "Convert and inspect WordPerfect Graphics (WPG) pictures, versions 1 and 2.\n"
      "\n"
      "Commands:\n"
      "  info FILE...            version, size in inches and pixels, file size\n"
      "      --json              the same fields as a JSON array\n"
      "  convert IN OUT          OUT's extension picks the format: .png, .svg, .pdf;\n"
      "                          IN may be - for standard input, OUT - for standard\n"
      "                          output (with --format)\n"
      "  convert -o DIR FILE...  convert many files into DIR\n"
      "      -f, --format FMT    png (default with -o), svg or pdf\n"
      "      -j, --jobs N        convert N files at a time (worker processes)\n"
      "      -b, --background C  white, black, transparent (default) or #RRGGBB\n"
      "      -q, --quiet         no progress bar, no list of written files\n"
      "      --text-as-paths     SVG: text as glyph outlines, not as editable text\n"
      "      --png-level N       PNG compression from 0 (fastest) to 9 (smallest)\n"
      "  check FILE...           tell which files are WPG pictures\n"
      "  thumbnail [-s SIZE] IN OUT.png\n"
      "                          a PNG that fits in SIZE x SIZE pixels (default 256)\n"
      "  dump IN                 the drawing operations of the picture as text\n"
      "\n"
      "Options of every command that reads pictures:\n"
      "      --dpi N             screen resolution that sets the pixel size (default 96)\n"
      "      --filter PATH       the filter module to load (a file or its folder)\n"
      "  -h, --help              this text\n"
      "  -V, --version           the version\n"
      "\n"
      "Examples:\n"
      "  pixwright info drawing.wpg\n"
      "  pixwright convert drawing.wpg drawing.svg\n"
      "  pixwright convert --dpi 300 --background white drawing.wpg drawing.png\n"
      "  pixwright convert -o out --format pdf --jobs 4 clipart/*.wpg\n"
      "  cat drawing.wpg | pixwright convert - drawing.png\n"
      "  pixwright thumbnail -s 128 drawing.wpg thumb.png\n"
      "\n"
      "Exit status: 0 success, 1 usage error, 2 a file cannot be read, 3 not a WPG\n"
      "picture or damaged, 4 a WPG picture of a kind the filter does not read\n"
      "(encrypted, or a version other than 1 and 2), 5 the output could not be\n"
      "made, 130 interrupted. With many files, the worst status is returned.\n"
      "\n"
      "The filter module owpg.so is looked for in PIXWRIGHT_FILTER_PATH, beside\n"
      "the pixwright binary, then in the install folder (lib/pixwright/filters).\n",
      stdout);
}

void printVersion() { std::printf("pixwright %s\n", OWPG_VERSION); }

}  // namespace host::cli
