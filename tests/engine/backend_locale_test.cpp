#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orv
