#include "app/share_panel.h"

#include "platform/input.h"
#include "platform/world.h"

namespace orv {

void SharePanel::Show(const std::string& imagePath, const std::string& text) {
  if (Picture) Picture->sprite = imagePath;
  if (Message) Message->text = text;
}

void SharePanel::Update() {
  EventSystem* ev = world().eventSystem();
  if (!ev || !CloseButton || !world().input().GetMouseButtonDown(0)) return;
  if (ev->currentSelectedGameObject() == CloseButton) world().Destroy(&gameObject());
}

}  // namespace orv
