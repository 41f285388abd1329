// SPDX-License-Identifier: MIT
// What another program needs to load the filter the way pixwright does,
// compiled against the installed headers only.
#include <dlfcn.h>

#include <cstdio>

#include "filter/boundary/host_records.h"
#include "filter/boundary/result_codes.h"
#include "filter/stream/vstream.h"
#include "platform/playback/playback.h"

using LoadImageData = glib::ResultCode (*)(const char*, glib::HostContext*);

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return 3;
  auto load = reinterpret_cast<LoadImageData>(dlsym(module, "LoadImageData"));
  gen::basic_string<char> message;
  glib::HostContext context;
  context.message = &message;
  const bool ok =
      load != nullptr && load(argv[2], &context) == glib::RCOK && context.layers.count == 1;
  std::printf("%s\n", ok ? "loaded" : "failed");
  return ok ? 0 : 1;
}
