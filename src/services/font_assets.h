/*
 * Holds font and spacing data that labels look up in two steps: a group by font number, then an
 * entry by app language. AutoFontSetting does this in its Start, so font number 2 in Korean (4)
 * reads FontAssetBase[2]->FontSet[4].
 */
#pragma once
// Per-language fonts and spacing: font groups on the persistent font-data object, one
// entry per language in each group.
#include <vector>

#include "platform/assets.h"
#include "platform/fields.h"
#include "platform/object.h"

namespace orv {

struct FontAssetSet {
  // Null leaves the label's own font in place; the four spacing values are copied regardless, so a
  // 0 overwrites the label's spacing.
  const FontAsset* FontAssetData = nullptr;
  float SpacingOpt_Character = 0;
  float SpacingOpt_Word = 0;
  float SpacingOpt_Line = 0;
  float SpacingOpt_Paragraph = 0;

  static void DeclareFields(Fields<FontAssetSet>& f) {
    f.Add("FontAssetData", &FontAssetSet::FontAssetData).Add("SpacingOpt_Character", &FontAssetSet::SpacingOpt_Character);
    f.Add("SpacingOpt_Word", &FontAssetSet::SpacingOpt_Word).Add("SpacingOpt_Line", &FontAssetSet::SpacingOpt_Line);
    f.Add("SpacingOpt_Paragraph", &FontAssetSet::SpacingOpt_Paragraph);
  }
};

class FontDataArray : public Component {
 public:
  std::vector<FontAssetSet> FontSet = std::vector<FontAssetSet>(7);  // by LanguageNo 0..6
  static void DeclareFields(Fields<FontDataArray>& f) { f.Add("FontSet", &FontDataArray::FontSet); }
};

class FontAssetArray : public Component {
 public:
  // Groups start null and content fills them in, so a reader must check the pointer as well as the
  // index.
  std::vector<FontDataArray*> FontAssetBase = std::vector<FontDataArray*>(4, nullptr);
  static void DeclareFields(Fields<FontAssetArray>& f) { f.Add("FontAssetBase", &FontAssetArray::FontAssetBase); }
};

}  // namespace orv
