// The one UTF-8 decoder: what it accepts, what it refuses, and how the forgiving walk of
// text layout, typing and measuring steps over what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"

namespace orv {
namespace {

// The bytes are a std::string so that a row can hold a NUL. Refused rows put 0 in codepoint and
// size, and the test does not read those.
struct DecodeCase {
  const char* what;
  std::string bytes;
  uint32_t codepoint;  // when valid
  size_t size;         // when valid
  bool valid;
};

// Googletest finds this by argument lookup and prints the row's name in its messages instead of
// dumping the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class Utf8Decode : public testing::TestWithParam<DecodeCase> {};

// Runs both decoders on the start of the bytes only, so rows with further text also check that the
// size stops at the first character.
TEST_P(Utf8Decode, FirstCharacter) {
  const DecodeCase& c = GetParam();
  const Utf8Char ch = DecodeUtf8(c.bytes, 0);
  EXPECT_EQ(ch.valid, c.valid);
  if (c.valid) {
    EXPECT_EQ(ch.codepoint, c.codepoint);
    EXPECT_EQ(ch.size, c.size);
  } else {
    // Refused: one byte, drawn as U+FFFD.
    EXPECT_EQ(ch.codepoint, 0xFFFDu);
    EXPECT_EQ(ch.size, 1u);
  }
  // The strict step agrees and leaves the index where it was on a refusal.
  size_t i = 0;
  // An arbitrary starting value that must survive a refusal, which shows that the strict step
  // writes its output only on success.
  uint32_t cp = 0x12345;
  EXPECT_EQ(NextValidCodepoint(c.bytes, i, cp), c.valid);
  EXPECT_EQ(i, c.valid ? c.size : 0u);
  EXPECT_EQ(cp, c.valid ? c.codepoint : 0x12345u);
}

// Rows come in pairs around the limits: E0 A0 80 is the lowest three-byte form, while E0 9F BF
// would spell 0x7FF, which fits in two bytes. As a worked value, E3 81 82 gives 0x3000 + 0x40 +
// 0x02 = 0x3042. Some literals are split before a letter because a hex escape would otherwise
// swallow it as another digit. The names become test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Decode,
    testing::Values(
        DecodeCase{"ascii", "A", 'A', 1, true},
        DecodeCase{"nul", std::string(1, '\0'), 0, 1, true},
        DecodeCase{"ascii_before_more", "ab", 'a', 1, true},
        DecodeCase{"two_bytes_lowest", "\xC2\x80", 0x80, 2, true},
        DecodeCase{"two_bytes_highest", "\xDF\xBF", 0x7FF, 2, true},
        DecodeCase{"three_bytes_lowest", "\xE0\xA0\x80", 0x800, 3, true},
        DecodeCase{"three_bytes_hiragana", "\xE3\x81\x82", 0x3042, 3, true},
        DecodeCase{"three_bytes_before_surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
        DecodeCase{"three_bytes_after_surrogates", "\xEE\x80\x80", 0xE000, 3, true},
        DecodeCase{"four_bytes_lowest", "\xF0\x90\x80\x80", 0x10000, 4, true},
        DecodeCase{"four_bytes_emoji", "\xF0\x9F\x8D\x9E", 0x1F35E, 4, true},
        DecodeCase{"four_bytes_highest", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        DecodeCase{"overlong_two_bytes_nul", "\xC0\x80", 0, 0, false},
        DecodeCase{"overlong_two_bytes_slash", "\xC1\xBF", 0, 0, false},
        DecodeCase{"overlong_three_bytes", "\xE0\x9F\xBF", 0, 0, false},
        DecodeCase{"overlong_four_bytes", "\xF0\x8F\xBF\xBF", 0, 0, false},
        DecodeCase{"surrogate_first", "\xED\xA0\x80", 0, 0, false},
        DecodeCase{"surrogate_last", "\xED\xBF\xBF", 0, 0, false},
        DecodeCase{"past_10FFFF", "\xF4\x90\x80\x80", 0, 0, false},
        DecodeCase{"lead_F5", "\xF5\x80\x80\x80", 0, 0, false},
        DecodeCase{"lead_F8", "\xF8\x88\x80\x80\x80", 0, 0, false},
        DecodeCase{"lead_FF", "\xFF", 0, 0, false},
        DecodeCase{"truncated_two_bytes", "\xC3", 0, 0, false},
        DecodeCase{"truncated_three_bytes", "\xE3\x81", 0, 0, false},
        DecodeCase{"truncated_four_bytes", "\xF0\x9F\x8D", 0, 0, false},
        DecodeCase{"stray_continuation", "\x80", 0, 0, false},
        DecodeCase{"stray_continuation_last", "\xBF" "a", 0, 0, false},
        DecodeCase{"continuation_missing", "\xE3\x41\x82", 0, 0, false},
        DecodeCase{"continuation_missing_last", "\xF0\x9F\x8D" "a", 0, 0, false}),
    [](const testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.what); });

TEST(Utf8Walk, ForgivingWalkReadsEveryByteOnceAndResumesAfterABrokenOne) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<uint32_t> codepoints;
  };
  // A refusal consumes one byte, not the whole broken sequence. In E3 81 b, the lead is refused,
  // then 81 is refused as a stray continuation, and b is read normally: two replacements and a
  // letter. This is also why the a after a lone E3 is not lost.
  const Case cases[] = {
      {"valid text", "a\xE3\x81\x82\xF0\x9F\x8D\x9E" "b", {'a', 0x3042, 0x1F35E, 'b'}},
      {"a cut character, then ascii", "\xE3\x81" "b", {0xFFFD, 0xFFFD, 'b'}},
      {"a stray continuation between letters", "a\x80" "b", {'a', 0xFFFD, 'b'}},
      {"a lead byte whose continuation is a character", "\xE3" "a\xC3\xA9", {0xFFFD, 'a', 0xE9}},
      {"a surrogate, byte by byte", "\xED\xA0\x80" "z", {0xFFFD, 0xFFFD, 0xFFFD, 'z'}},
      {"a cut character at the end", "ok\xF0\x9F", {'o', 'k', 0xFFFD, 0xFFFD}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> seen;
    // The loop has no increment of its own: NextCodepoint moves i.
    for (size_t i = 0; i < c.text.size();) {
      const size_t before = i;
      seen.push_back(NextCodepoint(c.text, i));
      // These are ASSERTs because a step that did not advance would loop forever, and one past the
      // end would break the next read.
      ASSERT_GT(i, before) << c.what;
      ASSERT_LE(i, c.text.size()) << c.what;
    }
    EXPECT_EQ(seen, c.codepoints) << c.what;
  }
}

TEST(Utf8Walk, StrictStepAtTheEndIsFalse) {
  // Index 3 is just past the last byte of the text. The step must report false there and leave
  // both the index and the 7 untouched.
  size_t i = 3;
  uint32_t cp = 7;
  EXPECT_FALSE(NextValidCodepoint("abc", i, cp));
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(cp, 7u);
}

}  // namespace
}  // namespace orv
