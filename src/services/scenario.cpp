// --check-content for the scenario: its stages, their battle scenes, and the states the
// story scenes play on each illustration (DemoScript::Attach takes the root's Animator).
#include "services/scenario.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/world.h"
#include "services/content_contract.h"
#include "texts/script_data.h"

namespace orv {

namespace {

constexpr size_t kStages = 5;

const ScriptRecord* FindScript(const std::string& id) {
  for (const ScriptRecord& record : ScriptDataCV::ScData)
    if (record && record->ScriptID_Name == id) return &record;
  return nullptr;
}

// The "[...]" argument after the command at `at`, as the text machine reads it; false
// when the body ends first.
bool Argument(const std::string& body, size_t at, std::string& arg, size_t& end) {
  size_t open = body.find('[', at + 3);
  if (open == std::string::npos) return false;
  size_t close = body.find(']', open + 1);
  if (close == std::string::npos) return false;
  arg = body.substr(open + 1, close - open - 1);
  end = close + 1;
  return true;
}

// ReadNumber's value: every byte shifts a decimal place, digits add themselves.
int Number(const std::string& arg) {
  long long value = 0;
  for (char c : arg) value = std::min<long long>(value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0), INT32_MAX);
  return int(value);
}

// Every "Scene<n>" that @AN plays in the story starting at `firstId`, in any language,
// following @SC; ids that the table lacks go to `missing`.
void StoryStates(const std::string& firstId, std::set<std::string>& states, std::set<std::string>& missing) {
  std::set<std::string> seen;
  std::vector<std::string> todo{firstId};
  while (!todo.empty()) {
    std::string id = todo.back();
    todo.pop_back();
    if (!seen.insert(id).second) continue;
    const ScriptRecord* record = FindScript(id);
    if (!record) {
      missing.insert(id);
      continue;
    }
    for (const std::string& body : (*record)->ScriptBody)
      for (size_t at = body.find('@'); at != std::string::npos; at = body.find('@', at + 1)) {
        const std::string command = body.substr(at + 1, 2);
        std::string arg;
        size_t end = 0;
        if ((command != "AN" && command != "SC") || !Argument(body, at, arg, end)) continue;
        if (command == "AN") states.insert("Scene" + std::to_string(Number(arg)));
        else todo.push_back(arg);
      }
  }
}

void CheckIllustration(World& world, std::vector<std::string>& problems, const std::string& what,
                       const Template* illustration, const std::string& scriptId,
                       std::vector<std::string> extraStates = {}) {
  if (!illustration) {
    problems.push_back(what + ": no illustration template");
    return;
  }
  std::set<std::string> states(extraStates.begin(), extraStates.end()), missing;
  if (!scriptId.empty()) StoryStates(scriptId, states, missing);
  for (const std::string& id : missing) problems.push_back(what + ": script \"" + id + "\" is not in the story table");
  const AnimatorController* controller = world.TemplateAnimator(illustration, false);
  for (const std::string& state : states) RequireState(problems, what + " " + illustration->name, controller, state);
}

}  // namespace

void ScenarioBase::CheckAuthoredContent(std::vector<std::string>& problems) const {
  if (ScenarioSet.size() != kStages)
    problems.push_back("ScenarioSet: " + std::to_string(ScenarioSet.size()) + " stages, the game plays " +
                       std::to_string(kStages));
  ScriptDataCV::Init();
  for (size_t i = 0; i < ScenarioSet.size(); ++i) {
    const ScenarioData& stage = ScenarioSet[i];
    const std::string what = "ScenarioSet " + std::to_string(i);
    if (!world().SceneExists(stage.BattleSceneName))
      problems.push_back(what + ": no scene \"" + stage.BattleSceneName + "\" (BattleSceneName)");
    CheckIllustration(world(), problems, what + " BeforeDemoObject", stage.BeforeDemoObject, stage.BeforeDemoScriptID);
    if (i + 1 == kStages)
      CheckIllustration(world(), problems, what + " WinDemoObject", stage.WinDemoObject, stage.WinDemoScriptID);
    // A lost battle shows one of three poses.
    CheckIllustration(world(), problems, what + " ContinueDemoObject", stage.ContinueDemoObject,
                      stage.ContinueDemoScriptID, {"Continue1", "Continue2", "Continue3"});
  }
  CheckIllustration(world(), problems, "TeabreakObject", TeabreakObject, TeabreakScriptID);
}

}  // namespace orv
