#pragma once
// A world holding the game's own BattleHUD template, for the HUD and score tests: the
// game's content is copied into a scratch folder beside a small scene with a camera, an
// event system and the global state, and the HUD is made once the global state is
// published (the digits read the app language when they are created).
#include <filesystem>
#include <memory>

#include "battle_view/ui_contollor.h"
#include "engine/core/engine_world.h"
#include "services/public_vale_sc.h"
#include "services/start_up.h"
#include "support/test_world.h"

namespace orv::test {

struct HudSetup {
  int language = 1;
  bool debugText = false;
  int screenW = 0, screenH = 0;
};

class HudWorld {
 public:
  explicit HudWorld(HudSetup setup = {}) {
    std::filesystem::copy(GameContentDir(), content.root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    content.Scene("HudTest", {{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}},
                              {{"name", "Canvas"}, {"components", {{{"type", "EventSystem"}}}}},
                              {{"template", "PublicValue"}, {"name", "PublicValue"}}});
    EngineOptions options;
    options.screenW = setup.screenW;
    options.screenH = setup.screenH;
    eng = std::make_unique<TestEngine>(content.root(), options);
    eng->Boot("HudTest");
    eng->Step();  // the global state starts (and resets the run) before the HUD exists
    StartUp::PV = eng->world().Find("PublicValue");
    pv = StartUp::PV->GetComponent<PublicValeSc>();
    pv->AppLanguage = setup.language;
    pv->DebugTextOn = setup.debugText;
    hud = eng->world().Instantiate(eng->world().FindTemplate("BattleHUD"));
    ui = hud->GetComponent<UI_Contollor>();
  }
  World& world() { return eng->world(); }
  GameObject* Child(const std::string& path) const { return Follow(hud, path); }
  template <class T>
  T* Get(const std::string& path) const { return Child(path)->GetComponent<T>(); }

  ScratchContent content;
  std::unique_ptr<TestEngine> eng;
  PublicValeSc* pv = nullptr;
  GameObject* hud = nullptr;
  UI_Contollor* ui = nullptr;

 private:
  static GameObject* Follow(GameObject* from, const std::string& path) {
    size_t start = 0;
    while (from && start < path.size()) {
      size_t slash = path.find('/', start);
      std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      GameObject* next = nullptr;
      for (GameObject* c : from->transform.children())
        if (c->name == part) next = c;
      from = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return from;
  }
};

}  // namespace orv::test
