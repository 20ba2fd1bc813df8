#pragma once
// Labels that take their text from the system table in the app language, and rich-text
// labels that take the app language's font and spacing. Each acts once, when it starts.
#include <string>

#include "platform/fields.h"
#include "platform/ui.h"

namespace orv {

class PublicValeSc;
class FontAssetArray;

class StringSet : public Component {
 public:
  PublicValeSc* Pvc = nullptr;
  std::string ID_Name;
  RichText* tm = nullptr;
  void Start() override;
  static void DeclareFields(Fields<StringSet>& f) { f.Add("ID_Name", &StringSet::ID_Name); }
};

class StringSetText : public Component {
 public:
  PublicValeSc* Pvc = nullptr;
  std::string ID_Name;
  Text* tm = nullptr;
  void Start() override;
  static void DeclareFields(Fields<StringSetText>& f) { f.Add("ID_Name", &StringSetText::ID_Name); }
};

class AutoFontSetting : public Component {
 public:
  int Font_no = 0;
  RichText* Tmp = nullptr;
  PublicValeSc* Pvc = nullptr;
  FontAssetArray* Faa = nullptr;
  void Start() override;
  static void DeclareFields(Fields<AutoFontSetting>& f) { f.Add("Font_no", &AutoFontSetting::Font_no); }
};

}  // namespace orv
