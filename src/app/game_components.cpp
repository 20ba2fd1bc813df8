#include "app/game_components.h"

#include "app/animation_event.h"
#include "app/audio_controllor.h"
#include "app/fade_controllor.h"
#include "app/fade_sc.h"
#include "app/input_utils.h"
#include "app/loading_scene.h"
#include "app/particl_controllor.h"
#include "app/public_vale_sc.h"
#include "app/start_up.h"
#include "story/font_assets.h"
#include "story/localised_labels.h"
#include "story/scenario.h"
#include "story/script_data.h"

namespace orv {

namespace {
int AppLanguageOfRun() {
  if (!StartUp::PV) return 1;
  auto* pv = StartUp::PV->GetComponent<PublicValeSc>();
  return pv ? pv->AppLanguage : 1;
}
}  // namespace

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
    ComponentType t;
    t.name = "IgnoreTouch";
    t.make = [] { return std::make_unique<IgnoreTouch>(); };
    Fields<IgnoreTouch> f;
    f.Add("size", &IgnoreTouch::size);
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
  ScriptDataCV::SetLanguageSource(&AppLanguageOfRun);
  ScriptDataSystemCV::SetLanguageSource(&AppLanguageOfRun);
  // Every scene the code goes to by name (the battles are named by the scenario, whose
  // own check covers them).
  for (const char* scene : {"StartUp", "LogoScene", "TitleScene", "DemoMain", "DemoMainContinue",
                            "DemoMainTeaBreak", "Loading", "StaffRoll"})
    ComponentRegistry::Get().RequireScene(scene);
}

void ResetGameStatics() {
  StartUp::ResetHandles();
  LoadingScene::LoadingSceneName.clear();
}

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
