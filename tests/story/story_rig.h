#pragma once
// The game's own content booted headless, ready to enter a story scene the way the
// battle or the debug menu does: global state written, then the scene loaded.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "services/public_vale_sc.h"
#include "services/scenario.h"
#include "services/start_up.h"
#include "story/demo_script.h"
#include "support/test_world.h"

namespace orv::test {

inline EngineOptions StoryOptions(const std::string& lang = "en", int w = 1920, int h = 1080) {
  EngineOptions o;
  o.screenW = w;
  o.screenH = h;
  o.lang = lang;
  return o;
}

class StoryRig {
 public:
  explicit StoryRig(const std::string& lang = "en", int w = 1920, int h = 1080)
      : eng(GameContentDir(), StoryOptions(lang, w, h)) {
    eng.Boot("StartUp");
    eng.Step();  // the persistent objects start (the global state clears itself)
  }

  TestEngine eng;

  World& world() { return eng.world(); }
  PublicValeSc& pv() { return *StartUp::PV->GetComponent<PublicValeSc>(); }

  // Writes the run's state and loads the scene; the next frame starts its controller.
  void Enter(const std::string& scene, int demoNo, int stage) {
    PublicValeSc& state = pv();
    state.DemoNo = demoNo;
    state.StageCount = stage;
    state.ScenarioObject = StartUp::SnC->GetComponent<ScenarioControllorSc>()->Scenario[0];
    eng.world().LoadScene(scene);
    eng.Step();  // the scene is built at the end of this frame
  }

  DemoScript& story() {
    GameObject* c = eng.world().Find("Controller");
    EXPECT_NE(c, nullptr);
    return *c->GetComponent<DemoScript>();
  }

  // Frames until the fade-in is over and the story runs (its first step comes next frame).
  void RunUntilRunning() {
    for (int i = 0; i < 200 && story().FadeStatus != DemoScript::kRunning; ++i) eng.Step();
    ASSERT_EQ(story().FadeStatus, DemoScript::kRunning);
  }

  // Screen centre of an object, for pressing it.
  Vec2 ScreenPoint(GameObject* obj) {
    Camera* cam = eng.world().mainCamera();
    Vec3 p = cam->WorldToScreenPoint(obj->transform.position());
    return {p.x, p.y};
  }

  // One frame with the pointer pressed at (x, y), then the pointer is let go (the next
  // frame sees the release).
  void PressFrame(Vec2 at) {
    eng.Press(at.x, at.y);
    eng.Step();
    eng.Release();
  }
  void PressObject(const std::string& name) { PressFrame(ScreenPoint(eng.world().Find(name))); }
  // A press on empty screen: the top-left corner, away from every button.
  void PressNothing() { PressFrame({200, 300}); }

  std::vector<std::string> Logs() const {
    std::vector<std::string> out;
    for (auto& l : eng.trace)
      if (l["event"] == "log") out.push_back(l["text"]);
    return out;
  }
  std::vector<std::string> Scenes() const {
    std::vector<std::string> out;
    for (auto& l : eng.trace)
      if (l["event"] == "scene") out.push_back(l["name"]);
    return out;
  }
  std::string LastScene() const {
    auto s = Scenes();
    return s.empty() ? "" : s.back();
  }
  // Frames until the scene changes to `name` (or the limit runs out).
  bool StepUntilScene(const std::string& name, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (LastScene() == name) return true;
      eng.Step();
    }
    return LastScene() == name;
  }
};

}  // namespace orv::test
