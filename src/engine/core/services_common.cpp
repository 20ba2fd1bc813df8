// System language names and locale parsing, and the Random stream. Shared by every
// backend: none of it touches the platform.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services.h"

namespace orv {

const char* SystemLanguageName(SystemLanguage lang) {
  switch (lang) {
    case SystemLanguage::Unknown: return "Unknown";
    case SystemLanguage::English: return "English";
    case SystemLanguage::French: return "French";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Other: return "Other";
  }
  return "Unknown";
}

namespace {

// "zh_TW.UTF-8@euro" -> {"zh", "tw"}; "zh-Hant-HK" -> {"zh", "hant", "hk"}.
std::vector<std::string> LocaleSubtags(const std::string& locale) {
  std::string s = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> tags;
  std::string cur;
  for (char c : s) {
    if (c == '_' || c == '-') {
      tags.push_back(cur);
      cur.clear();
    } else {
      cur += char(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  tags.push_back(cur);
  return tags;
}

// Chinese needs the script, and when that is missing the region: Taiwan, Hong Kong and
// Macau write traditional characters, the mainland and Singapore simplified.
SystemLanguage ChineseVariant(const std::vector<std::string>& tags, bool traditionalByDefault) {
  for (size_t i = 1; i < tags.size(); ++i) {
    if (tags[i] == "hant") return SystemLanguage::ChineseTraditional;
    if (tags[i] == "hans") return SystemLanguage::ChineseSimplified;
  }
  for (size_t i = 1; i < tags.size(); ++i) {
    if (tags[i] == "tw" || tags[i] == "hk" || tags[i] == "mo") return SystemLanguage::ChineseTraditional;
    if (tags[i] == "cn" || tags[i] == "sg") return SystemLanguage::ChineseSimplified;
  }
  return traditionalByDefault ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
}

}  // namespace

SystemLanguage SystemLanguageFromLocale(const std::string& locale) {
  std::vector<std::string> tags = LocaleSubtags(locale);
  const std::string& lang = tags[0];
  if (lang.empty() || lang == "c" || lang == "posix") return SystemLanguage::Unknown;
  if (lang == "zh") return ChineseVariant(tags, false);
  // Cantonese is written in traditional characters unless the tag says otherwise.
  if (lang == "yue") return ChineseVariant(tags, true);
  struct Entry {
    const char* code;
    SystemLanguage lang;
  };
  static const Entry kLanguages[] = {
      {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},
      {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
      {"de", SystemLanguage::German},     {"es", SystemLanguage::Spanish},
      {"it", SystemLanguage::Italian},    {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},
  };
  for (const Entry& e : kLanguages)
    if (lang == e.code) return e.lang;
  return SystemLanguage::Other;
}

namespace {

bool IsGameLanguage(SystemLanguage lang) {
  switch (lang) {
    case SystemLanguage::English:
    case SystemLanguage::French:
    case SystemLanguage::Japanese:
    case SystemLanguage::Korean:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional:
      return true;
    default:
      return false;
  }
}

}  // namespace

SystemLanguage SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  auto value = [&](const char* name) -> std::string {
    const char* v = getenv(name);
    return v ? v : "";
  };
  std::string locale = "C";
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (std::string v = value(name); !v.empty()) {
      locale = v;
      break;
    }
  if (locale != "C" && locale != "POSIX") {
    const std::string list = value("LANGUAGE");
    SystemLanguage first = SystemLanguage::Unknown;
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) {
        SystemLanguage lang = SystemLanguageFromLocale(list.substr(start, end - start));
        if (IsGameLanguage(lang)) return lang;
        if (first == SystemLanguage::Unknown) first = lang;
      }
      start = end + 1;
    }
    if (first != SystemLanguage::Unknown) return first;
  }
  return SystemLanguageFromLocale(locale);
}

// Both draws are built from raw mt19937 words (std::uniform_*_distribution differs between
// standard libraries), so a seed gives the same game on every build.
float Random::Range(float lo, float hi) {
  if (!forced_.empty()) {
    float v = forced_.front();
    forced_.pop_front();
    return v;
  }
  // 2^32 evenly spaced points from 0 to 1, both included, so hi itself can come up.
  double t = double(gen_()) / 4294967295.0;
  double v = double(lo) + (double(hi) - double(lo)) * t;
  float r = float(v);
  return std::clamp(r, std::min(lo, hi), std::max(lo, hi));
}

int Random::RangeInt(int lo, int hiExclusive) {
  if (!forced_.empty()) {
    float v = forced_.front();
    forced_.pop_front();
    if (hiExclusive <= lo) return lo;
    // Truncate toward zero like a cast, then keep it inside the range.
    double t = double(v);
    if (!(t >= double(lo))) return lo;  // also catches NaN
    if (t >= double(hiExclusive)) return hiExclusive - 1;
    return int(t);
  }
  if (hiExclusive <= lo) return lo;
  uint64_t n = uint64_t(int64_t(hiExclusive) - int64_t(lo));
  // Reject the top partial block so every value is equally likely.
  uint64_t limit = (uint64_t(1) << 32) / n * n;
  uint64_t u;
  do {
    u = gen_();
  } while (u >= limit);
  return int(int64_t(lo) + int64_t(u % n));
}

}  // namespace orv
