/*
 * Fills the component registry with the types that content may name, connects the script tables to
 * the run's language, and lists the scenes that have to exist. The run's state sits on the object
 * StartUp::PV, and the language callback and the trace reader look it up on each call, so both
 * cope with a time when it is not set.
 */
#include "app/game_components.h"

#include "services/animation_event.h"
#include "services/audio_controllor.h"
#include "services/fade_controllor.h"
#include "services/fade_sc.h"
#include "services/font_assets.h"
#include "services/input_utils.h"
#include "services/loading_scene.h"
#include "services/localised_labels.h"
#include "services/particl_controllor.h"
#include "services/public_vale_sc.h"
#include "services/scenario.h"
#include "services/start_up.h"
#include "texts/script_data.h"

namespace orv {

namespace {
// Reads the language when called, not at registration, when PV may not be set yet. Without PV or
// its PublicValeSc the answer is 1.
int AppLanguageOfRun() {
  if (!StartUp::PV) return 1;
  auto* pv = StartUp::PV->GetComponent<PublicValeSc>();
  return pv ? pv->AppLanguage : 1;
}
}  // namespace

// Declared here and not in a header, so a definition whose name or namespace differs shows up only
// at link time.
void RegisterShellComponents();
void RegisterStoryComponents();
void RegisterBattleComponents();
void RegisterBattleViewComponents();

void RegisterGameComponents() {
  RegisterShellComponents();
  RegisterStoryComponents();
  RegisterBattleComponents();
  RegisterBattleViewComponents();
  RegisterComponent<PublicValeSc>("PublicValeSc");
  RegisterComponent<StartUp>("StartUp");
  RegisterComponent<FadeControllor>("FadeControllor");
  RegisterComponent<LoadingScene>("LoadingScene");
  RegisterComponent<FadeSc>("FadeSc");
  RegisterComponent<AudioControllor>("AudioControllor");
  RegisterComponent<ParticlControllor>("ParticlControllor");
  RegisterComponent<AnimationEvent>("AnimationEvent");
  RegisterComponent<FrameRateSetting>("FrameRateSetting");
  {
    // The field list is built here by hand, so another authored field of IgnoreTouch has to be
    // added here too.
    ComponentType t;
    t.name = "IgnoreTouch";
    t.make = [] { return std::make_unique<IgnoreTouch>(); };
    Fields<IgnoreTouch> f;
    f.Add("size", &IgnoreTouch::size);
    // Moves the list out of f, which must not be used after this.
    t.fields = std::move(f.infos());
    ComponentRegistry::Get().Add(std::move(t));
  }
  {
    ComponentType t;
    t.name = "PostEffect";
    t.make = [] { return std::make_unique<PostEffect>(); };
    Fields<PostEffect> f;
    f.Add("monoTone", &PostEffect::monoTone);
    t.fields = std::move(f.infos());
    ComponentRegistry::Get().Add(std::move(t));
  }
  RegisterComponent<ScenarioControllorSc>("ScenarioControllorSc");
  RegisterComponent<ScenarioBase>("ScenarioBase");
  RegisterComponent<FontAssetArray>("FontAssetArray");
  RegisterComponent<FontDataArray>("FontDataArray");
  RegisterComponent<StringSet>("StringSet");
  RegisterComponent<StringSetText>("StringSetText");
  RegisterComponent<AutoFontSetting>("AutoFontSetting");
  // Passes the function itself, not a language number, so nothing here depends on PV being set.
  ScriptDataCV::SetLanguageSource(&AppLanguageOfRun);
  ScriptDataSystemCV::SetLanguageSource(&AppLanguageOfRun);
  // Every scene the code goes to by name (the battles are named by the scenario, whose
  // own check covers them).
  for (const char* scene : {"StartUp", "LogoScene", "TitleScene", "DemoMain", "DemoMainContinue",
                            "DemoMainTeaBreak", "Loading", "StaffRoll"})
    ComponentRegistry::Get().RequireScene(scene);
}

// These are statics that outlive a World: a second run in the same process would otherwise start
// with the first run's handles and battle name.
void ResetGameStatics() {
  StartUp::ResetHandles();
  LoadingScene::LoadingSceneName.clear();
}

// Gives an empty object while there is no state, so a trace can tell that from a real run at stage
// 0 with score 0.
nlohmann::json GlobalStateForTrace() {
  nlohmann::json j = nlohmann::json::object();
  if (!StartUp::PV) return j;
  auto* pv = StartUp::PV->GetComponent<PublicValeSc>();
  if (!pv) return j;
  j["StageCount"] = pv->StageCount;
  j["DemoNo"] = pv->DemoNo;
  j["Score"] = pv->Score;
  j["AppLanguage"] = pv->AppLanguage;
  return j;
}

}  // namespace orv
