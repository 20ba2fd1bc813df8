// What the program loads before `main`: the libraries it opens on first use (SDL2 and
// those built on it, fontconfig) must not be among those the loader maps at start, or a
// headless run pays for all they bring (some 60 libraries) before its first frame.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The DT_NEEDED names of a 64-bit ELF file, from its dynamic section and the string
// table that section links to; empty when the file is not one.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> needed;
  Elf64_Ehdr eh{};
  if (bytes.size() < sizeof eh) return needed;
  std::memcpy(&eh, bytes.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return needed;
  auto section = [&](size_t i) {
    Elf64_Shdr sh{};
    if (eh.e_shoff + (i + 1) * sizeof sh <= bytes.size())
      std::memcpy(&sh, bytes.data() + eh.e_shoff + i * sizeof sh, sizeof sh);
    return sh;
  };
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr dyn = section(i);
    if (dyn.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dyn.sh_link);
    for (size_t at = dyn.sh_offset; at + sizeof(Elf64_Dyn) <= dyn.sh_offset + dyn.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d{};
      std::memcpy(&d, bytes.data() + at, sizeof d);
      if (d.d_tag == DT_NULL) break;
      if (d.d_tag == DT_NEEDED && strings.sh_offset + d.d_un.d_val < bytes.size())
        needed.emplace_back(bytes.c_str() + strings.sh_offset + d.d_un.d_val);
    }
  }
  return needed;
}

TEST(StartUp, TheProgramLinksNoneOfTheLibrariesItOpensOnFirstUse) {
  const std::vector<std::string> needed = NeededLibraries(ORVELLE_BINARY);
  ASSERT_FALSE(needed.empty()) << "no dynamic section read from " << ORVELLE_BINARY;
  bool libc = false;
  for (const std::string& lib : needed) {
    libc = libc || lib.rfind("libc.so", 0) == 0;
    for (const char* lazy : {"libSDL2-", "libSDL2_ttf", "libSDL2_image", "libSDL2_mixer", "libfontconfig"})
      EXPECT_NE(lib.rfind(lazy, 0), 0u) << lib << " is loaded before main: a function the program calls in it "
                                        << "has no forwarder (src/boot/lazy/desktop_libraries.cpp)";
  }
  EXPECT_TRUE(libc) << "the list read is not the program's";
}

}  // namespace
