#pragma once
// The help table's texts (texts/help_texts.h) on the screen.
#include <string>

#include "platform/fields.h"
#include "platform/ui.h"

namespace orv {

// A rich-text label that takes its help text in the app language when it starts.
class HelpStringSet : public Component {
 public:
  std::string ID_Name;
  void Start() override;
  static void DeclareFields(Fields<HelpStringSet>& f) { f.Add("ID_Name", &HelpStringSet::ID_Name); }
};

}  // namespace orv
