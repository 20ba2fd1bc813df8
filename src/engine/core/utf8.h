#pragma once
// Strict UTF-8: what file names, addresses and links are checked and escaped with. (Text
// layout has its own forgiving walk, which draws a broken byte as U+FFFD.)
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orv {

// Decodes the code point starting at s[i] and moves i past it. False, with i unchanged,
// when the bytes there are not UTF-8: a stray or missing continuation byte, an overlong
// form, a UTF-16 surrogate or a value past U+10FFFF.
bool NextValidCodepoint(std::string_view s, size_t& i, uint32_t& cp);

}  // namespace orv
