/*
 * Builds a digit column by looking up ten text IDs in the system records and joining them with
 * line breaks. Awake makes sure the records are loaded before ScriptNum searches them.
 */
#include "battle_view/score_string_set.h"

#include "services/public_vale_sc.h"
#include "services/start_up.h"
#include "texts/script_data.h"

namespace orv {

void ScoreStringSet::Awake() {
  Pvc = StartUp::PV ? StartUp::PV->GetComponent<PublicValeSc>() : nullptr;
  tm = GetComponent<RichText>();
  if (!ScriptDataSystemCV::ScData[0]) ScriptDataSystemCV::Init();
  const std::string lineBreak(rt.begin(), rt.end());
  tt.clear();
  for (size_t i = 0; i < stt.size(); ++i) {
    // The break is added even when the text before it came back empty, so digit n stays on row n.
    if (i > 0) tt += lineBreak;
    tt += ScriptNum(stt[i]);
  }
  if (tm) tm->text = tt;
}

std::string ScoreStringSet::ScriptNum(const std::string& ID_Name) const {
  int lang = Pvc ? Pvc->AppLanguage : ScriptLanguage::AppLanguage();
  if (lang < 0 || lang >= int(ScriptData::kBodyCount)) return "";
  for (const ScriptRecord& rec : ScriptDataSystemCV::ScData)
    if (rec && rec->ScriptID_Name == ID_Name) return rec->ScriptBody[size_t(lang)];
  return "";
}

}  // namespace orv
