/*
 * Reads the sequence length from the lead byte, gathers six bits from each continuation byte, and
 * writes the outputs only after every check passes.
 */
#include "engine/core/utf8.h"

namespace orv {

bool NextValidCodepoint(std::string_view s, size_t& i, uint32_t& cp) {
  if (i >= s.size()) return false;
  auto c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + size_t(extra) >= s.size()) return false;
  // Strips the length marker: with two extra bytes the mask is 0x3F >> 2 = 0x0F, so 0xE2 leaves 2.
  uint32_t value = extra == 0 ? c : c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto t = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((t & 0xC0) != 0x80) return false;
    value = (value << 6) | (t & 0x3Fu);
  }
  static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (value < kMin[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  cp = value;
  i += size_t(extra) + 1;
  return true;
}

}  // namespace orv
