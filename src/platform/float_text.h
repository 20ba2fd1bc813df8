#pragma once
// A float as the logs print it: the shortest text that reads back to the same value, in
// fixed or scientific form, whichever is shorter (std::to_chars's plain form).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orv {

// The same from printf, for a standard library without floating-point to_chars (the
// browser build's): the fewest digits that read back, laid out as to_chars lays them out.
inline std::string FloatTextByPrintf(float v) {
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, double(v));
    if (std::strtof(buf, nullptr) == v) break;
    // At a power of two the floats above are twice as far apart as those below, so the
    // one text of this length that reads back may be the next one up from the nearest.
    const double nearest = std::strtod(buf, nullptr);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    char up[32];
    std::snprintf(up, sizeof up, "%.*e", digits - 1, nearest + std::copysign(std::pow(10.0, exponent - digits + 1), nearest));
    if (std::strtof(up, nullptr) == v) {
      std::memcpy(buf, up, sizeof buf);
      break;
    }
  }
  std::string scientific = buf;
  if (scientific.find_first_of("0123456789") == std::string::npos) return scientific;  // inf, nan
  const bool negative = scientific[0] == '-';
  if (negative) scientific.erase(0, 1);
  const size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const std::string mantissa = scientific.substr(0, 1) + (e > 2 ? scientific.substr(2, e - 2) : "");
  std::string fixed;
  if (exponent < 0) {
    fixed = "0." + std::string(size_t(-exponent - 1), '0') + mantissa;
  } else if (size_t(exponent) + 1 >= mantissa.size()) {
    // A whole number is written exactly (35007912, not the 35007910 that also reads back).
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(double(v)));
    fixed = buf;
  } else {
    fixed = mantissa.substr(0, size_t(exponent) + 1) + "." + mantissa.substr(size_t(exponent) + 1);
  }
  return (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
}

inline std::string FloatText(float v) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
#else
  return FloatTextByPrintf(v);
#endif
}

}  // namespace orv
