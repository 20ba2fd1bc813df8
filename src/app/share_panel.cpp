#include "app/share_panel.h"

#include "platform/input.h"
#include "platform/world.h"

namespace orv {

void SharePanel::Show(const std::string& imagePath, const std::string& text) {
  if (Picture) {
    Picture->sprite = imagePath;
    // The picture is the whole screen: fit it into the authored frame at its own shape.
    Screen& screen = world().screen();
    if (screen.width() > 0 && screen.height() > 0) {
      float aspect = float(screen.width()) / float(screen.height());
      Vec2 box = Picture->size;
      Picture->size = box.x / box.y > aspect ? Vec2{box.y * aspect, box.y} : Vec2{box.x, box.x / aspect};
    }
  }
  if (Message) Message->text = text;
}

void SharePanel::Update() {
  EventSystem* ev = world().eventSystem();
  if (!ev || !CloseButton || !world().input().GetMouseButtonDown(0)) return;
  if (ev->currentSelectedGameObject() == CloseButton) world().Destroy(&gameObject());
}

}  // namespace orv
