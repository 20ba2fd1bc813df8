#pragma once
// The scenario: for each of the five stages, which illustration and story play before
// and after its battle, which continue screen follows a loss, and the battle's scene.
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"

namespace orv {

struct ScenarioData {
  const Template* BeforeDemoObject = nullptr;
  std::string BeforeDemoScriptID;
  const Template* WinDemoObject = nullptr;  // used for the last stage only
  std::string WinDemoScriptID;
  const Template* ContinueDemoObject = nullptr;
  std::string ContinueDemoScriptID;
  std::string BattleSceneName;

  static void DeclareFields(Fields<ScenarioData>& f) {
    f.Add("BeforeDemoObject", &ScenarioData::BeforeDemoObject).Add("BeforeDemoScriptID", &ScenarioData::BeforeDemoScriptID);
    f.Add("WinDemoObject", &ScenarioData::WinDemoObject).Add("WinDemoScriptID", &ScenarioData::WinDemoScriptID);
    f.Add("ContinueDemoObject", &ScenarioData::ContinueDemoObject);
    f.Add("ContinueDemoScriptID", &ScenarioData::ContinueDemoScriptID);
    f.Add("BattleSceneName", &ScenarioData::BattleSceneName);
  }
};

class ScenarioBase : public Component {
 public:
  std::vector<ScenarioData> ScenarioSet;  // indexed by StageCount 0..4
  const Template* TeabreakObject = nullptr;
  std::string TeabreakScriptID;

  static void DeclareFields(Fields<ScenarioBase>& f) {
    f.Add("ScenarioSet", &ScenarioBase::ScenarioSet).Add("TeabreakObject", &ScenarioBase::TeabreakObject);
    f.Add("TeabreakScriptID", &ScenarioBase::TeabreakScriptID);
  }
  // The five stages, their battle scenes, and every illustration state the stories play.
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;
};

// On the persistent scenario-list object; the game plays Scenario[0].
class ScenarioControllorSc : public Component {
 public:
  std::vector<GameObject*> Scenario;
  static void DeclareFields(Fields<ScenarioControllorSc>& f) { f.Add("Scenario", &ScenarioControllorSc::Scenario); }
};

// A record the editor keeps for reference; nothing reads it.
struct DemoBase {
  const Template* BeforeDemo = nullptr;
  int BeforeDemoPage = 0;
  const Template* WinDemo = nullptr;
  int WinDemoPage = 0;
  const Template* VirlDemo = nullptr;
  int VirlDemoPage = 0;

  static void DeclareFields(Fields<DemoBase>& f) {
    f.Add("BeforeDemo", &DemoBase::BeforeDemo).Add("BeforeDemoPage", &DemoBase::BeforeDemoPage);
    f.Add("WinDemo", &DemoBase::WinDemo).Add("WinDemoPage", &DemoBase::WinDemoPage);
    f.Add("VirlDemo", &DemoBase::VirlDemo).Add("VirlDemoPage", &DemoBase::VirlDemoPage);
  }
};

}  // namespace orv
