#pragma once
// The app language and how the device's system language maps onto it.
#include <cstdint>
#include <string>

#include "platform/services.h"

namespace orv {

enum class LanguageNo : int32_t {
  Japanese = 0, English = 1, Chinese_T = 2, Chinese_S = 3, Korean = 4, French = 5, Other = 6
};

struct LanguageChoice {
  LanguageNo app;          // always 0..5
  const char* checkText;   // the boot's debug label
  const char* logLabel;    // written before the system language's name
};

// The boot's table: any language it does not list counts as other (English).
LanguageChoice MapSystemLanguage(SystemLanguage lang);

}  // namespace orv
