// SPDX-License-Identifier: MIT
// The module as the host sees it: the names its dynamic symbol table
// offers, and what happens when it is loaded.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "filter/boundary/host_records.h"
#include "platform/system/windows.h"

namespace {

// Defined, visible function and data names of an ELF shared object's
// dynamic symbol table, or an error text in *problem.
template <class Ehdr, class Shdr, class Sym>
std::set<std::string> exportedNames(const std::vector<char>& file, std::string* problem) {
  std::set<std::string> names;
  auto fits = [&](std::uint64_t offset, std::uint64_t size) {
    return offset <= file.size() && size <= file.size() - offset;
  };
  if (!fits(0, sizeof(Ehdr))) return *problem = "short header", names;
  Ehdr header;
  std::memcpy(&header, file.data(), sizeof header);
  if (header.e_shentsize != sizeof(Shdr) ||
      !fits(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Shdr)))
    return *problem = "bad section table", names;
  std::vector<Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), file.data() + header.e_shoff, sections.size() * sizeof(Shdr));
  for (const Shdr& table : sections) {
    if (table.sh_type != SHT_DYNSYM) continue;
    if (table.sh_link >= sections.size() || !fits(table.sh_offset, table.sh_size))
      return *problem = "bad symbol table", names;
    const Shdr& strings = sections[table.sh_link];
    if (!fits(strings.sh_offset, strings.sh_size)) return *problem = "bad string table", names;
    for (std::uint64_t at = 0; at + sizeof(Sym) <= table.sh_size; at += sizeof(Sym)) {
      Sym symbol;
      std::memcpy(&symbol, file.data() + table.sh_offset + at, sizeof symbol);
      const unsigned binding = symbol.st_info >> 4;
      const unsigned type = symbol.st_info & 0xF;
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      if (type != STT_FUNC && type != STT_OBJECT && type != STT_NOTYPE && type != STT_GNU_IFUNC)
        continue;
      if ((symbol.st_other & 0x3) != STV_DEFAULT && (symbol.st_other & 0x3) != STV_PROTECTED)
        continue;
      if (symbol.st_name >= strings.sh_size) return *problem = "bad name", names;
      const char* name = file.data() + strings.sh_offset + symbol.st_name;
      names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
    }
  }
  return names;
}

TEST(Module, ExportsExactlyTheFourEntryPoints) {
  std::ifstream in(OWPG_MODULE_PATH, std::ios::binary);
  ASSERT_TRUE(in) << OWPG_MODULE_PATH;
  const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), std::size_t{EI_NIDENT});
  ASSERT_EQ(std::memcmp(file.data(), ELFMAG, SELFMAG), 0);
  std::string problem;
  const std::set<std::string> names =
      file[EI_CLASS] == ELFCLASS64
          ? exportedNames<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(file, &problem)
          : exportedNames<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(file, &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(names, (std::set<std::string>{"GetFilterInfo", "CheckImageFormat2", "GetFileInfo",
                                          "LoadImageData"}));
}

int registrations = 0;
glib::FilterEntry entry;

glib::FilterEntry* registerFormat(std::uint32_t, std::uint32_t, std::int32_t, const std::uint8_t*,
                                  const char*, const char*, const char*) {
  ++registrations;
  return &entry;
}

TEST(Module, LoadingSwitchesThreadNotificationsOffAndRegistrationWorks) {
  // This process has not loaded the module yet: nothing has switched them off.
  ASSERT_FALSE(platform::system::threadLibraryCallsDisabled());
  void* module = dlopen(OWPG_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  EXPECT_TRUE(platform::system::threadLibraryCallsDisabled());

  using GetFilterInfoFn = glib::ResultCode (*)(std::uint32_t, glib::FilterRegistration*);
  auto getFilterInfo = reinterpret_cast<GetFilterInfoFn>(dlsym(module, "GetFilterInfo"));
  ASSERT_NE(getFilterInfo, nullptr);
  glib::HostPointerList list;
  glib::FilterRegistration registration;
  registration.registerFormat = registerFormat;
  registration.filterList = &list;
  EXPECT_EQ(getFilterInfo(0, &registration), glib::RCOK);
  EXPECT_EQ(registrations, 1);
  ASSERT_EQ(list.count, 1u);
  EXPECT_EQ(dlsym(module, "CheckImageFormat2"), reinterpret_cast<void*>(entry.checkFormat));
  EXPECT_EQ(dlsym(module, "glib_internal_name_that_is_not_there"), nullptr);
  std::free(static_cast<void*>(list.items));
  dlclose(module);
}

}  // namespace
