/*
 * Turns the device's language into the app's language and two debug strings through one switch
 * with no state. The strings are literals, so the returned pointers stay valid for the whole run.
 */
#include "services/language.h"

namespace orv {

LanguageChoice MapSystemLanguage(SystemLanguage lang) {
  switch (lang) {
    case SystemLanguage::English:
      return {LanguageNo::English, "Start Stage/Demo : System Language : English", "英語:"};
    case SystemLanguage::French:
      return {LanguageNo::French, "Start Stage/Demo : System Language : French", "フランス語:"};
    case SystemLanguage::Japanese:
      return {LanguageNo::Japanese, "Start Stage/Demo : System Language : Japanese", "日本語:"};
    case SystemLanguage::Korean:
      return {LanguageNo::Korean, "Start Stage/Demo : System Language : Korean", "韓国語:"};
    case SystemLanguage::ChineseSimplified:
      return {LanguageNo::Chinese_S, "Start Stage/Demo : System Language : Chinese S", "中国語２:"};
    case SystemLanguage::ChineseTraditional:
      return {LanguageNo::Chinese_T, "Start Stage/Demo : System Language : Chinese T", "中国語:"};
    // Gives English rather than LanguageNo::Other, keeping the result within 0..5; only the two
    // strings tell this case from a device set to English.
    default:
      return {LanguageNo::English, "Start Stage/Demo : System Language : Other", "言語その他→英語:"};
  }
}

}  // namespace orv
