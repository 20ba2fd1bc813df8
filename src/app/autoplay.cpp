#include "app/autoplay.h"

#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/ui.h"

namespace orv {

namespace {

// Buttons the bot presses when it sees them, in order of preference: it always goes
// forward (start, continue, end of the tea break).
const std::vector<std::string> kForwardTags = {"Start_BTN", "Continue_BTN", "End_BTN"};

class Autoplay : public InputDriver {
 public:
  bool Drive(World& world, PointerState& pointer) override {
    ++frame_;
    if (releaseNext_) {
      releaseNext_ = false;
      pointer.held = false;
      return true;
    }
    if (frame_ % 40 != 0) {
      pointer.held = false;
      return true;
    }
    Vec2 at{float(world.screen().width()) / 2, float(world.screen().height()) / 2};
    for (const std::string& tag : kForwardTags)
      if (FindTagged(world, tag, at)) break;
    pointer.held = true;
    pointer.position = at;
    releaseNext_ = true;
    return true;
  }

 private:
  static bool FindTagged(World& world, const std::string& tag, Vec2& at) {
    EventSystem* ev = world.eventSystem();
    if (!ev) return false;
    for (GameObject* root : ev->gameObject().transform.children()) (void)root;
    GameObject* found = FindIn(world, tag);
    if (!found) return false;
    auto* s = found->GetComponent<Selectable>();
    Rect r = s->ScreenRect(world.mainCamera());
    at = {r.x + r.w / 2, r.y + r.h / 2};
    return true;
  }
  static GameObject* FindIn(World& world, const std::string& tag);
  long frame_ = 0;
  bool releaseNext_ = false;
};

GameObject* Autoplay::FindIn(World& world, const std::string& tag) {
  // Buttons are found through the objects the world can name: the scene's canvas tree.
  for (const char* canvas : {"Canvas", "UI", "Menu"})
    if (GameObject* root = world.Find(canvas)) {
      std::vector<GameObject*> stack{root};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->tag == tag && o->GetComponent<Selectable>()) return o;
        for (GameObject* k : o->transform.children()) stack.push_back(k);
      }
    }
  return nullptr;
}

}  // namespace

std::unique_ptr<InputDriver> MakeAutoplay() { return std::make_unique<Autoplay>(); }

}  // namespace orv
