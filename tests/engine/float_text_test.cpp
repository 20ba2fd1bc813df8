// Floats in log lines: the printf way (for standard libraries without floating-point
// to_chars, as in the browser build) must write what std::to_chars writes, or the
// browser's logs and traces would differ from the desktop's.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/float_text.h"

namespace orv {
namespace {

std::string ByToChars(float v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

TEST(FloatText, WritesTheShortestFormThatReadsBack) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},        {-0.0f, "-0"},          {1.0f, "1"},          {-2.5f, "-2.5"},   {0.1f, "0.1"},
      {100.0f, "100"},    {1e10f, "1e+10"},       {123456.0f, "123456"}, {1.5e-7f, "1.5e-07"}, {0.001f, "0.001"},
      {1e-5f, "1e-05"},   {3.4028235e38f, "3.4028235e+38"}, {16777216.0f, "16777216"},
      {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatTextByPrintf(c.value), c.text) << c.text;
    EXPECT_EQ(FloatText(c.value), c.text) << c.text;
  }
}

TEST(FloatText, PrintfWayMatchesToCharsAcrossTheRange) {
  // A stride through every bit pattern, then the powers of two (where the gap to the
  // next float below is half the gap above) and the small multiples the game logs.
  auto check = [&](float v) {
    if (std::isnan(v)) return;
    ASSERT_EQ(FloatTextByPrintf(v), ByToChars(v)) << "bits " << std::bit_cast<uint32_t>(v);
  };
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521) check(std::bit_cast<float>(uint32_t(bits)));
  for (int e = -149; e <= 127; ++e) {
    check(std::ldexp(1.0f, e));
    check(-std::ldexp(1.0f, e));
  }
  for (int i = -20000; i <= 20000; ++i) check(float(i) / 100.0f);
}

}  // namespace
}  // namespace orv
