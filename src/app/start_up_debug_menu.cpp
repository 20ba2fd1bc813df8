// The boot's debug start menu: jumps into any story scene, battle, continue screen, the
// tea break, the staff roll or the title, with the run's state prepared for it.
#include <string>

#include "app/public_vale_sc.h"
#include "app/start_up.h"
#include "platform/world.h"
#include "story/scenario.h"
#include "story/script_data.h"

namespace orv {

void StartUp::DebugMenuSetUp() {
  if (DebugScreen) DebugScreen->SetActive(true);
  if (DebugWindow) DebugWindow->SetActive(true);
  ev = world().eventSystem();
  auto* list = SnC->GetComponent<ScenarioControllorSc>();
  Pvc->ScenarioObject = list->Scenario.empty() ? nullptr : list->Scenario[0];
  SnBase = Pvc->ScenarioObject ? Pvc->ScenarioObject->GetComponent<ScenarioBase>() : nullptr;
  Pvc->DebugOn = true;
  status = 0;
  ScriptDataSystemCV::Init();
}

void StartUp::DebugMenuStep() {
  if (!world().input().GetMouseButton(0)) return;
  if (!ev) ev = world().eventSystem();
  GameObject* selected = ev ? ev->currentSelectedGameObject() : nullptr;
  if (!selected) return;
  const std::string& tag = selected->tag;
  auto stageTag = [&](const char* suffix, int& stage) {
    for (int k = 1; k <= 5; ++k)
      if (tag == "S" + std::to_string(k) + suffix) {
        stage = k - 1;
        return true;
      }
    return false;
  };
  int stage = 0;
  // The rows in the menu's order: before-stories, battles, after-stories, continues.
  if (stageTag("_BD", stage)) {
    Pvc->StageCount = stage;
    Pvc->DemoNo = 0;
    world().LoadScene("DemoMain");
  } else if (stageTag("_MAIN", stage)) {
    Pvc->StageCount = stage;
    if (SnBase && stage < int(SnBase->ScenarioSet.size()))
      world().LoadScene(SnBase->ScenarioSet[size_t(stage)].BattleSceneName);
  } else if (stageTag("_AD", stage)) {
    Pvc->StageCount = stage;
    Pvc->DemoNo = 1;
    world().LoadScene("DemoMain");
  } else if (stageTag("_LAD", stage)) {
    Pvc->StageCount = stage;
    Pvc->DemoNo = 2;
    world().LoadScene("DemoMainContinue");
  } else if (tag == "StaffRoll") {
    Pvc->StageCount = 4;
    Pvc->DemoNo = 2;
    world().LoadScene("StaffRoll");
  } else if (tag == "Teabreak") {
    Pvc->StageCount = 2;
    Pvc->DemoNo = 3;
    world().LoadScene("DemoMainTeaBreak");
  } else if (tag == "Title_BTN") {
    if (LogoAnimator) LogoAnimator->speed = 0;
    world().LoadScene("TitleScene");
    status = 99;
  }
}

void StartUp::OnValueChanged(Dropdown* Dp) {
  struct Row {
    LanguageNo app;
    const char* label;
  };
  static const Row kRows[] = {
      {LanguageNo::Japanese, "日本語:"},  {LanguageNo::English, "英語:"},   {LanguageNo::Chinese_T, "中国語:"},
      {LanguageNo::Chinese_S, "中国語:"}, {LanguageNo::Korean, "韓国語:"}, {LanguageNo::French, "フランス語:"},
      {LanguageNo::English, "言語その他→英語:"},
  };
  int v = Dp->value();
  LangNo = static_cast<LanguageNo>(v);
  if (v < 0 || v > 6) return;  // no row: the app language stays
  Pvc->AppLanguage = int(kRows[v].app);
  // The label is followed by the device's language, not the chosen one.
  world().Log(std::string(kRows[v].label) + SystemLanguageName(world().services().systemLanguage()));
}

}  // namespace orv
