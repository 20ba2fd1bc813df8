#pragma once
// A battle on the game's own content: boots StartUp for the persistent objects, loads a
// battle scene and runs it to the heroine's first turn. Pointer helpers take world units.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/battle_bot.h"
#include "battle/battle_main.h"
#include "battle_view/fighter_paramator.h"
#include "battle_view/line_calculate_sc.h"
#include "platform/render.h"
#include "services/public_vale_sc.h"
#include "services/start_up.h"
#include "support/test_world.h"

namespace orv::test {

class Battle {
 public:
  explicit Battle(int stage = 1, int w = 1920, int h = 1080, int carriedScore = 0) {
    EngineOptions o;
    o.screenW = w;
    o.screenH = h;
    o.lang = "en";
    eng = std::make_unique<TestEngine>(GameContentDir(), o);
    eng->Boot("StartUp");
    eng->Step();
    pv().StageCount = stage - 1;
    pv().Score = carriedScore;
    eng->world().LoadScene("GameMainS" + std::to_string(stage));
    eng->Step();
    GameObject* obj = eng->world().Find("BattleMain");
    bm = obj ? obj->GetComponent<BattleMain>() : nullptr;
  }

  PublicValeSc& pv() { return *StartUp::PV->GetComponent<PublicValeSc>(); }
  EngineWorld& world() { return eng->world(); }

  // Steps until the heroine's first turn has begun (the fade and the HUD entry).
  bool ToPlayerTurn(int maxFrames = 600) {
    return StepUntil([&] { return bm->StageStatus == STAGE_STATUS::PLAYER_TURN; }, maxFrames);
  }
  template <class F>
  bool StepUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      eng->Step();
    }
    return done();
  }

  Vec2 Screen(Vec3 world) {
    Vec3 s = this->world().mainCamera()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // The pointer for the next frame, at a world point.
  void Hold(Vec3 at) {
    Vec2 s = Screen(at);
    eng->Hold(s.x, s.y);
  }
  // Held, passing the world points `path` during the next frame and ending at the last.
  void HoldAlong(const std::vector<Vec3>& path) {
    std::vector<Vec2> screen;
    for (const Vec3& p : path) screen.push_back(Screen(p));
    eng->HoldAlong(screen);
  }
  void Release() { eng->Release(); }
  void Frame(bool held, Vec3 at) {
    if (held) Hold(at);
    else {
      Hold(at);
      Release();
    }
    eng->Step();
  }

  // Plays the battle with the autoplay's bot for up to maxFrames or until `done`.
  template <class F>
  bool PlayWithBot(BattleBot& bot, F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      PointerState p;
      if (bot.Drive(world(), p)) {
        eng->Hold(p.position.x, p.position.y);
        if (!p.held) eng->Release();
      }
      eng->Step();
    }
    return done();
  }

  // Freezes the opponent so her markers stay where they are: no clip poses her.
  void FreezeOpponent() {
    bm->EnemyAnimator->enabled = false;
    bm->EnemyObject->FindChild("Rig")->transform.localPosition = {0, 0, 0};
  }

  std::vector<nlohmann::json> Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (auto& l : eng->trace)
      if (l["event"] == name) out.push_back(l);
    return out;
  }

  std::unique_ptr<TestEngine> eng;
  BattleMain* bm = nullptr;
};

}  // namespace orv::test
