// The boot's debug start menu: jumps into any story scene, battle, continue screen, the
// tea break, the staff roll or the title, with the run's state prepared for it.
#include <string>

#include "platform/world.h"
#include "services/public_vale_sc.h"
#include "services/scenario.h"
#include "services/start_up.h"
#include "texts/script_data.h"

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
  // In the first frame, not at set-up: the global state clears itself when it starts,
  // which is after the boot's set-up, so a row run any earlier would be undone.
  if (!JumpScene.empty()) {
    const std::string scene = JumpScene;
    JumpScene.clear();
    JumpTo(scene);
    return;
  }
  if (!world().input().GetMouseButton(0)) return;
  if (!ev) ev = world().eventSystem();
  GameObject* selected = ev ? ev->currentSelectedGameObject() : nullptr;
  if (!selected) return;
  DebugMenuRow(selected->tag);
}

namespace {

// Scenes --scene starts at, each by the first debug-menu row that loads it (the stories
// and the continue screen of stage 1). The result and logo scenes have no row: they run
// on the state the boot leaves.
struct JumpRow {
  const char* scene;
  const char* tag;
};
constexpr JumpRow kJumpRows[] = {
    {"TitleScene", "Title_BTN"},  {"DemoMain", "S1_BD"},     {"DemoMainContinue", "S1_LAD"},
    {"DemoMainTeaBreak", "Teabreak"}, {"StaffRoll", "StaffRoll"}, {"Result", nullptr},
    {"LogoScene", nullptr},       {"LogoZkScene", nullptr},
};
constexpr const char kBattlePrefix[] = "GameMainS";

}  // namespace

bool StartUp::CanJumpTo(const std::string& scene) {
  for (const JumpRow& row : kJumpRows)
    if (scene == row.scene) return true;
  return scene.rfind(kBattlePrefix, 0) == 0;
}

const char* StartUp::JumpScenesText() {
  return "TitleScene, DemoMain, DemoMainContinue, DemoMainTeaBreak, StaffRoll, GameMainS1 ... GameMainS5, Result, "
         "LogoScene, LogoZkScene";
}

void StartUp::JumpTo(const std::string& scene) {
  for (const JumpRow& row : kJumpRows) {
    if (scene != row.scene) continue;
    if (row.tag) DebugMenuRow(row.tag);
    else world().LoadScene(scene);
    return;
  }
  // A battle: the row of the stage whose battle it is.
  const int stages = SnBase ? int(SnBase->ScenarioSet.size()) : 0;
  for (int k = 0; k < stages && k < 5; ++k)
    if (SnBase->ScenarioSet[size_t(k)].BattleSceneName == scene) {
      DebugMenuRow("S" + std::to_string(k + 1) + "_MAIN");
      return;
    }
  world().LogError("--scene: " + scene + " is no stage's battle in the scenario; starting it on the boot's state");
  world().LoadScene(scene);
}

bool StartUp::DebugMenuRow(const std::string& tag) {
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
  } else {
    return false;
  }
  return true;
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
