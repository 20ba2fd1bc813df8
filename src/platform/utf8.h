#pragma once
// UTF-8, decoded one way everywhere. The strict decode is what file names, addresses and
// links are checked and escaped with; text layout, typing and measuring walk the same
// decode and take a byte that is not UTF-8 as one character of its own (U+FFFD when drawn).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orv {

struct Utf8Char {
  uint32_t codepoint = 0xFFFD;
  size_t size = 1;     // bytes it takes; 1 for a byte that is not UTF-8
  bool valid = false;  // false: a stray or missing continuation byte, an overlong form,
                       // a UTF-16 surrogate, a value past U+10FFFF or a cut-off character
};

// The character starting at s[i]; i < s.size().
constexpr Utf8Char DecodeUtf8(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const int extra =
      c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + size_t(extra) >= s.size()) return {};
  uint32_t value = extra == 0 ? c : c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto t = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((t & 0xC0) != 0x80) return {};
    value = (value << 6) | (t & 0x3Fu);
  }
  constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (value < kMin[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, size_t(extra) + 1, true};
}

// Decodes the code point starting at s[i] and moves i past it. False, with i unchanged,
// when the bytes there are not UTF-8 (or i is at the end).
constexpr bool NextValidCodepoint(std::string_view s, size_t& i, uint32_t& cp) {
  if (i >= s.size()) return false;
  const Utf8Char ch = DecodeUtf8(s, i);
  if (!ch.valid) return false;
  cp = ch.codepoint;
  i += ch.size;
  return true;
}

// The next code point starting at s[i] (i < s.size()); advances i. A byte that is not
// UTF-8 reads as U+FFFD and moves one byte on, so the rest still reads.
constexpr uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const Utf8Char ch = DecodeUtf8(s, i);
  i += ch.size;
  return ch.codepoint;
}

}  // namespace orv
