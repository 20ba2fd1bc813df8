#include "app/autoplay.h"

#include <string>
#include <vector>

#include "battle/battle_bot.h"  // battle bot hook (battle engineer)
#include "platform/render.h"
#include "platform/ui.h"

namespace orv {

namespace {

// Buttons the bot presses when it sees them, best first: it always goes forward (start
// a game, fight again, end the tea break), never gives up while it can continue.
const std::vector<std::string> kForwardTags = {"Start_BTN", "Continue_BTN", "End_BTN"};

// Frames between two taps: long enough for a page to type or a button to appear.
constexpr int kTapInterval = 30;

class Autoplay : public InputDriver {
 public:
  bool Drive(World& world, PointerState& pointer) override {
    ++frame_;
    if (BattleBotDrive(world, pointer)) return true;  // battle bot hook: it plays while a battle is on
    if (holdFrames_ > 0) {
      --holdFrames_;
      pointer.held = true;
      pointer.position = at_;
      return true;
    }
    pointer.held = false;
    if (frame_ - lastTap_ < kTapInterval) return true;
    // Forward buttons first; otherwise a tap in the middle of the screen turns pages.
    at_ = {float(world.screen().width()) / 2, float(world.screen().height()) * 0.6f};
    for (const std::string& tag : kForwardTags)
      if (ButtonCentre(world, tag, at_)) break;
    lastTap_ = frame_;
    holdFrames_ = 1;  // pressed this frame and the next, released after
    pointer.held = true;
    pointer.position = at_;
    return true;
  }

 private:
  static bool ButtonCentre(World& world, const std::string& tag, Vec2& at) {
    GameObject* obj = world.FindWithTag(tag);
    auto* button = obj ? obj->GetComponent<Selectable>() : nullptr;
    if (!button || !button->interactable) return false;
    Rect r = button->ScreenRect(world.mainCamera());
    at = {r.x + r.w / 2, r.y + r.h / 2};
    return true;
  }

  long frame_ = 0;
  long lastTap_ = -kTapInterval;
  int holdFrames_ = 0;
  Vec2 at_;
};

}  // namespace

std::unique_ptr<InputDriver> MakeAutoplay() { return std::make_unique<Autoplay>(); }

}  // namespace orv
