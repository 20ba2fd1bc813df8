#include "app/autoplay.h"

#include <string>
#include <vector>

#include "battle/battle_bot.h"
#include "battle/battle_main.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "services/public_vale_sc.h"
#include "services/start_up.h"

namespace orv {

namespace {

// Buttons the bot presses when it sees them, best first: it always goes forward (start
// a game, fight again, end the tea break), never gives up while it can continue.
const std::vector<std::string> kForwardTags = {"Start_BTN", "Continue_BTN", "End_BTN"};

// Frames between two taps: long enough for a page to type or a button to appear.
constexpr int kTapInterval = 30;

class Autoplay : public InputDriver {
 public:
  explicit Autoplay(AutoplayOptions options) : options_(options) {}

  bool Drive(World& world, PointerState& pointer) override {
    ++frame_;
    static const std::string kContinueScene = "DemoMainContinue";  // built once, not every frame
    bool onContinue = world.IsSceneLoaded(kContinueScene);
    if (onContinue) lost_ = true;
    if (LosingThisBattle(world)) {
      pointer.held = false;  // a battle lost the plain way: never touching the screen
      return true;
    }
    if (battle_.Drive(world, pointer)) return true;  // the battle has a bot of its own
    if (onContinue && options_.giveUp) return TapWhenDue(world, pointer, {"End_BTN"});
    return TapWhenDue(world, pointer, kForwardTags);
  }

 private:
  bool LosingThisBattle(World& world) const {
    if (options_.loseStage <= 0 || lost_ || !StartUp::PV) return false;
    auto* pv = StartUp::PV->GetComponent<PublicValeSc>();
    GameObject* battle = world.Find("BattleMain");  // the battle scenes' controller object
    BattleMain* bm = battle ? battle->GetComponent<BattleMain>() : nullptr;
    // Once she has lost, the bot taps on to the continue screen as a player would.
    bool over = bm && int(bm->StageStatus) >= int(STAGE_STATUS::PLAYER_LOSE);
    return pv && bm && !over && pv->StageCount + 1 == options_.loseStage;
  }

  bool TapWhenDue(World& world, PointerState& pointer, const std::vector<std::string>& tags) {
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
    for (const std::string& tag : tags)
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

  AutoplayOptions options_;
  BattleBot battle_;
  bool lost_ = false;
  long frame_ = 0;
  long lastTap_ = -kTapInterval;
  int holdFrames_ = 0;
  Vec2 at_;
};

}  // namespace

std::unique_ptr<InputDriver> MakeAutoplay(AutoplayOptions options) { return std::make_unique<Autoplay>(options); }

}  // namespace orv
