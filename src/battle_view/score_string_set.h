#pragma once
// Fills a score digit's column with the ten digit glyphs of the app language (kanji
// numerals in Japanese and Chinese, full-width digits elsewhere), one per line. Built
// once, when created.
#include <array>
#include <cstdint>
#include <string>

#include "platform/fields.h"
#include "platform/ui.h"

namespace orv {

class PublicValeSc;

class ScoreStringSet : public Component {
 public:
  PublicValeSc* Pvc = nullptr;
  RichText* tm = nullptr;
  std::string tt;                         // the column text
  std::array<uint8_t, 1> rt{{10}};        // UTF-8 of the line break
  std::array<std::string, 10> stt{{"num0", "num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9"}};

  void Awake() override;
  // The body of the first system-text record with this ID in the app language; "" if none.
  std::string ScriptNum(const std::string& ID_Name) const;

  static void DeclareFields(Fields<ScoreStringSet>&) {}
};

}  // namespace orv
