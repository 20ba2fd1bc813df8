#pragma once
// The in-game share sheet: the captured picture, the text that was shared (also on the
// clipboard) and a close button. Made from the template "SharePanel".
#include <string>

#include "platform/fields.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace orv {

class SharePanel : public Component {
 public:
  SpriteRenderer* Picture = nullptr;  // shows the PNG by its absolute path
  Text* Message = nullptr;
  GameObject* CloseButton = nullptr;  // tag "ShareClose_BTN"

  void Show(const std::string& imagePath, const std::string& text);
  void Update() override;  // closes on a press that selects the close button

  static void DeclareFields(Fields<SharePanel>& f) {
    f.Add("Picture", &SharePanel::Picture).Add("Message", &SharePanel::Message);
    f.Add("CloseButton", &SharePanel::CloseButton);
  }
};

}  // namespace orv
