#include "services/localised_labels.h"

#include "services/font_assets.h"
#include "services/public_vale_sc.h"
#include "services/start_up.h"
#include "texts/script_data.h"

namespace orv {

namespace {
PublicValeSc* GlobalState() {
  return StartUp::PV ? StartUp::PV->GetComponent<PublicValeSc>() : nullptr;
}

// The system-table body of `key` in the app language; false when no record has it.
bool SystemText(const std::string& key, int language, std::string& out) {
  for (auto& rec : ScriptDataSystemCV::ScData)
    if (rec && rec->ScriptID_Name == key) {
      out = rec->ScriptBody[size_t(language)];
      return true;
    }
  return false;
}
}  // namespace

// The table's texts never change: it is built once, not again for every label that
// starts (which would make a frame that shows a banner build the whole table).
void StringSet::Start() {
  Pvc = GlobalState();
  tm = GetComponent<RichText>();
  if (!ScriptDataSystemCV::ScData[0]) ScriptDataSystemCV::Init();
  if (Pvc && tm) SystemText(ID_Name, Pvc->AppLanguage, tm->text);
}

void StringSetText::Start() {
  Pvc = GlobalState();
  tm = GetComponent<Text>();
  if (!ScriptDataSystemCV::ScData[0]) ScriptDataSystemCV::Init();
  if (Pvc && tm) SystemText(ID_Name, Pvc->AppLanguage, tm->text);
}

void AutoFontSetting::Start() {
  Tmp = GetComponent<RichText>();
  Faa = StartUp::FtC ? StartUp::FtC->GetComponent<FontAssetArray>() : nullptr;
  Pvc = GlobalState();
  if (!Tmp || !Faa || !Pvc || Font_no < 0 || Font_no >= int(Faa->FontAssetBase.size())) return;
  FontDataArray* group = Faa->FontAssetBase[size_t(Font_no)];
  if (!group || Pvc->AppLanguage < 0 || Pvc->AppLanguage >= int(group->FontSet.size())) return;
  const FontAssetSet& e = group->FontSet[size_t(Pvc->AppLanguage)];
  if (e.FontAssetData) Tmp->font = e.FontAssetData;
  Tmp->characterSpacing = e.SpacingOpt_Character;
  Tmp->wordSpacing = e.SpacingOpt_Word;
  Tmp->lineSpacing = e.SpacingOpt_Line;
  Tmp->paragraphSpacing = e.SpacingOpt_Paragraph;
}

}  // namespace orv
