/*
 * Plays arbitrary bytes as the body of one story script inside a headless engine. The first call
 * boots the engine, enters the story scene and keeps both in a static rig. Every call then swaps
 * in its script body, restarts the script and runs up to 400 frames while it lasts, so engine
 * state carries over between inputs.
 */
#include "script_player_entry.h"

#include <memory>
#include <string>

#include "app/game_components.h"
#include "boot/backends.h"
#include "engine/core/engine.h"
#include "services/public_vale_sc.h"
#include "services/scenario.h"
#include "services/start_up.h"
#include "story/demo_script.h"
#include "texts/script_data.h"

namespace orv {

namespace {

// A finger the fuzzer controls: taps fast-forward the page and turn it.
struct Finger : InputDriver {
  bool held = false;
  bool Drive(World& world, PointerState& p) override {
    p.held = held;
    p.position = {float(world.screen().width()) / 2, float(world.screen().height()) * 0.8f};
    return true;
  }
};

struct Rig {
  std::unique_ptr<Engine> engine;
  Finger* finger = nullptr;
  DemoScript* story = nullptr;
};

// One story scene for the whole run, entered as the debug menu would.
Rig& SharedRig() {
  static Rig rig = [] {
    Rig r;
    RegisterGameComponents();
    ResetGameStatics();
    EngineOptions o;
    o.headless = true;
    o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
    o.lang = "en";
    std::string error;
    r.engine = CreateEngine(o, error);
    if (!r.engine) abort();
    auto finger = std::make_unique<Finger>();
    // Taken before the move, which leaves the unique_ptr empty; the frame loop still steers the
    // finger through it.
    r.finger = finger.get();
    r.engine->AddInputDriver(std::move(finger));
    r.engine->Boot();
    r.engine->Frame();
    auto* pv = StartUp::PV->GetComponent<PublicValeSc>();
    pv->DemoNo = 0;
    pv->StageCount = 0;
    pv->ScenarioObject = StartUp::SnC->GetComponent<ScenarioControllorSc>()->Scenario[0];
    r.engine->world().LoadScene("DemoMain");
    for (int i = 0; i < 120; ++i) r.engine->Frame();
    r.story = r.engine->world().Find("Controller")->GetComponent<DemoScript>();
    return r;
  }();
  return rig;
}

}  // namespace

int FuzzScriptPlayer(const uint8_t* data, size_t size) {
  Rig& rig = SharedRig();
  std::string body(reinterpret_cast<const char*>(data), size);
  for (auto& rec : ScriptDataCV::ScData)
    if (rec && rec->ScriptID_Name == "st1_1") rec->ScriptBody[1] = body;
  rig.story->FadeStatus = DemoScript::kRunning;
  rig.story->BeginScript("st1_1");
  // Type a while, then tap through: each tap fast-forwards or turns the page.
  for (int f = 0; f < 400 && rig.story->ScriptOn; ++f) {
    // Past frame 60 the finger is down for two frames in every nine: down at 63 and 64, up from 65
    // to 71, down again at 72.
    rig.finger->held = f > 60 && f % 9 < 2;
    rig.engine->Frame();
  }
  // The loop can end mid-tap, so one more frame runs with the finger up before the next input.
  rig.finger->held = false;
  rig.engine->Frame();
  return 0;
}

}  // namespace orv

#ifdef ORVELLE_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return orv::FuzzScriptPlayer(data, size); }
#endif
