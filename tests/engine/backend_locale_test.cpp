#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/services.h"

namespace orv {
namespace {

TEST(BackendLocale, MapsBcp47AndPosixLocales) {
  struct Case {
    const char* locale;
    SystemLanguage expected;
  };
  const Case cases[] = {
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh_MO", SystemLanguage::ChineseTraditional},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh-Hant", SystemLanguage::ChineseTraditional},
      {"zh-Hant-CN", SystemLanguage::ChineseTraditional},  // the script beats the region
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
      {"zh_CN", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::ChineseSimplified},
      {"de_DE", SystemLanguage::German},
      {"fr-CA", SystemLanguage::French},
      {"ja_JP", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},
      {"en_US.UTF-8", SystemLanguage::English},
      {"pt_BR", SystemLanguage::Portuguese},
      {"nl_NL", SystemLanguage::Other},
      {"C", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(SystemLanguageName(SystemLanguageFromLocale(c.locale)), SystemLanguageName(c.expected))
        << "locale \"" << c.locale << "\"";
}

// The environment as gettext reads it: LC_ALL, then LC_MESSAGES, then LANG; LANGUAGE's
// list first, except under the "C" locale.
TEST(BackendLocale, ReadsTheEnvironmentAsDesktopProgramsDo) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;  // null: unset
    SystemLanguage expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, "zh_TW.UTF-8", nullptr, SystemLanguage::ChineseTraditional},
      {nullptr, nullptr, "zh_HK.UTF-8", nullptr, SystemLanguage::ChineseTraditional},
      {nullptr, nullptr, "zh_MO", nullptr, SystemLanguage::ChineseTraditional},
      {nullptr, nullptr, "zh_CN.UTF-8", nullptr, SystemLanguage::ChineseSimplified},
      {nullptr, nullptr, "zh_SG.GB2312", nullptr, SystemLanguage::ChineseSimplified},
      {nullptr, nullptr, "de_DE.UTF-8", nullptr, SystemLanguage::German},
      // LC_ALL over LC_MESSAGES over LANG; an empty one counts as unset.
      {"fr_FR.UTF-8", "ko_KR.UTF-8", "ja_JP.UTF-8", nullptr, SystemLanguage::French},
      {"", "ko_KR.UTF-8", "ja_JP.UTF-8", nullptr, SystemLanguage::Korean},
      {"", "", "ja_JP.UTF-8", "", SystemLanguage::Japanese},
      // LANGUAGE first: its first entry the game speaks, empty entries skipped.
      {nullptr, nullptr, "en_US.UTF-8", "fr:en", SystemLanguage::French},
      {nullptr, nullptr, "en_US.UTF-8", "de:nl:ja", SystemLanguage::Japanese},
      {nullptr, nullptr, "en_US.UTF-8", "::zh_TW:zh_CN", SystemLanguage::ChineseTraditional},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "ko", SystemLanguage::Korean},
      // None of them ours: the first one's language (its text is the English one), not LANG's.
      {nullptr, nullptr, "fr_FR.UTF-8", "de:pt_BR", SystemLanguage::German},
      // The "C" locale, set or by default, ignores LANGUAGE; C.UTF-8 is another locale.
      {nullptr, nullptr, "C", "fr", SystemLanguage::Unknown},
      {nullptr, nullptr, "POSIX", "fr", SystemLanguage::Unknown},
      {nullptr, nullptr, nullptr, "fr", SystemLanguage::Unknown},
      {"C", nullptr, "ja_JP.UTF-8", "fr", SystemLanguage::Unknown},
      {nullptr, nullptr, "C.UTF-8", "ja", SystemLanguage::Japanese},
      {nullptr, nullptr, "C.UTF-8", nullptr, SystemLanguage::Unknown},
      {nullptr, nullptr, nullptr, nullptr, SystemLanguage::Unknown},
  };
  for (const Case& c : cases) {
    std::map<std::string, const char*> env = {
        {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}, {"LANGUAGE", c.language}};
    auto getenv = [&](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second;
    };
    auto show = [](const char* v) { return v ? "\"" + std::string(v) + "\"" : std::string("unset"); };
    EXPECT_STREQ(SystemLanguageName(SystemLanguageFromEnvironment(getenv)), SystemLanguageName(c.expected))
        << "LC_ALL=" << show(c.lcAll) << " LC_MESSAGES=" << show(c.lcMessages) << " LANG=" << show(c.lang)
        << " LANGUAGE=" << show(c.language);
  }
}

}  // namespace
}  // namespace orv
