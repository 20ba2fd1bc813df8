/*
 * Replaces a label's authored text with the help text for ID_Name, once at start, so a later
 * language change does not reach it.
 */
#include "app/help_string_set.h"

#include "services/public_vale_sc.h"
#include "services/start_up.h"
#include "texts/help_texts.h"

namespace orv {

void HelpStringSet::Start() {
  auto* label = GetComponent<RichText>();
  auto* pv = StartUp::PV ? StartUp::PV->GetComponent<PublicValeSc>() : nullptr;
  if (!label || !pv) return;
  std::string text = HelpText(ID_Name, pv->AppLanguage);
  if (!text.empty()) label->text = text;  // no row: the authored text stays
}

}  // namespace orv
