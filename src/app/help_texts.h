#pragma once
// Interface texts the system table has no rows for (its 72 rows are fixed): the title's
// how-to-play panel, its contact button and the battle's too-slow cue, kept in a small
// table of their own in the same six languages.
#include <string>

#include "platform/fields.h"
#include "platform/ui.h"

namespace orv {

// The text for `key` in `language` (0-5), or "" when there is none.
std::string HelpText(const std::string& key, int language);

// A rich-text label that takes its help text in the app language when it starts.
class HelpStringSet : public Component {
 public:
  std::string ID_Name;
  void Start() override;
  static void DeclareFields(Fields<HelpStringSet>& f) { f.Add("ID_Name", &HelpStringSet::ID_Name); }
};

}  // namespace orv
