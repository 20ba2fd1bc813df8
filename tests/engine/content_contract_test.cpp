// --check-content holds the content to the names the code plays: a copy of the shipped
// content with one name broken fails with the file, the object and the name in the report.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/content_check.h"
#include "support/test_world.h"

namespace orv {
namespace {

// The first component of `type` in an object tree (templates placed inside not followed).
Json* FindComponent(Json& obj, const std::string& type) {
  // The object's own components are tried before any child's, so a parent's match wins over one
  // deeper down. The contains() guard matters because indexing a missing key on a mutable document
  // would insert a null there and change the content under test.
  if (obj.contains("components"))
    for (Json& c : obj["components"])
      if (c.value("type", "") == type) return &c;
  if (obj.contains("children"))
    for (Json& child : obj["children"])
      if (Json* c = FindComponent(child, type)) return c;
  // The test passes in a whole document, so a list under this key at its root is searched by the
  // same recursion as children are. The pointer that comes back points into the caller's document,
  // and edits made through it land there.
  if (obj.contains("objects"))
    for (Json& child : obj["objects"])
      if (Json* c = FindComponent(child, type)) return c;
  return nullptr;
}

// One row of the table: which document to take, which component in it to edit, and which pieces of
// text the report must then hold.
struct Case {
  const char* name;
  bool scene;        // a scene document, else a template
  const char* file;  // scene or template name
  const char* component;
  std::function<void(Json&)> breakIt;  // on the component's JSON; empty = shipped as is
  std::vector<std::string> reported;   // all in the report (empty = the check passes)
};

// Test listings name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << " (" << (c.scene ? "scene " : "template ") << c.file << ", " << c.component << ")";
}

class ContentContract : public ::testing::TestWithParam<Case> {};

// Copies a document, breaks one component in the copy, puts the copy in place of the shipped
// document and runs the check on the result. Each case builds its own engine to do this in.
TEST_P(ContentContract, ReportsWhatTheCodeNamesAndTheContentLacks) {
  const Case& c = GetParam();
  test::TestEngine engine(test::GameContentDir());
  Content& content = engine.engine().content();
  // An empty function counts as false, so ShippedContentPasses goes straight to the check and its
  // component name is never looked up.
  if (c.breakIt) {
    // doc is a copy held by value: breaking it has no effect on the check until it is injected
    // below under the same name.
    Json doc = c.scene ? content.SceneDoc(c.file) : content.TemplateDoc(content.FindTemplate(c.file));
    Json* component = FindComponent(doc, c.component);
    // Stops the case before the null pointer is used, so a component moved or renamed in the
    // content shows up as a failed case and not as a crash.
    ASSERT_NE(component, nullptr) << c.component << " not in " << c.file;
    c.breakIt(*component);
    if (c.scene) content.InjectScene(c.file, doc);
    else content.InjectTemplate(c.file, doc);
  }
  std::string report;
  bool ok = CheckContent(engine.engine(), report);
  // The check must pass exactly when the case lists no text to find.
  EXPECT_EQ(ok, c.reported.empty()) << report;
  // Each part is searched for on its own, so the order of the parts and further lines in the
  // report do not matter.
  for (const std::string& part : c.reported) EXPECT_NE(report.find(part), std::string::npos) << report;
}

// Erasing by number drops one array element, erasing by name drops a key: RushL_A_n without
// element 2 is reported as 2 entries where 3 are needed.
const Case kCases[] = {
    {"ShippedContentPasses", false, "FighterE1", "EnemyParamator", {}, {}},
    {"FighterStateMissing", false, "FighterE1", "EnemyParamator",
     [](Json& p) { p["Set_A_n"][0]["AnimationClipName"] = "e2_set0"; },
     {"templates/FighterE1.json: FighterE1: Set_A_n 0", "animator \"fighter_e1\" has no state \"e2_set0\""}},
    {"DamageFaceMissing", false, "FighterE1", "EnemyParamator", [](Json& p) { p["Guard_A_n"].erase("face3"); },
     {"templates/FighterE1.json: FighterE1: Guard_A_n face3: not set"}},
    {"RushListTooShort", false, "FighterVirl", "PlayerParamator", [](Json& p) { p["RushL_A_n"].erase(2); },
     {"templates/FighterVirl.json: FighterVirl: RushL_A_n: 2 entries, the battle needs 3"}},
    // The background's animator is read from its template; the scene that names it fails.
    {"BackgroundRushStateMissing", false, "BattleBG1", "Animator", [](Json& a) { a["controller"] = "turn_gauge"; },
     {"scenes/GameMainS1.json: BattleMain: StageBackGround BattleBG1", "has no state \"BG_rushOn\""}},
    {"GuideStateMissing", false, "BattleHUD", "UI_Contollor",
     [](Json& u) { u["GuideConsole"] = {{"ref", "MatorBase"}}; },
     {"templates/BattleHUD.json: BattleHUD: GuideConsole MatorBase:",
      "animator \"hud_meter\" has no state \"playerStart\""}},
    {"FlowerStateMissing", false, "BattleHUD", "ConsoleSc", [](Json& c) { c["FlowerEnd"] = "title_demo"; },
     {"templates/BattleHUD.json: ", "HpIcon 0 Icon0: animator \"hud_flower\" has no state \"title_demo\""}},
    {"BattleSoundMissing", true, "GameMainS1", "AudioControllor", [](Json& a) { a["BattleSE_Clip"].erase(5); },
     {"scenes/GameMainS1.json: BattleMain: AudioControl ", ": BattleSE_Clip 5 not set"}},
    {"PetalStyleMissing", false, "PetalVirl", "Animator", [](Json& a) { a["controller"] = "story_next"; },
     {"templates/PetalVirl.json: ", "animator \"story_next\" has no transition on \"AnimeStyle\""}},
    {"FadeListTooShort", false, "FadeScreen", "FadeControllor", [](Json& f) { f["aclip"].erase(4); },
     {"templates/FadeScreen.json: FadeScreen: aclip: 4 entries"}},
    {"FadeStateMissing", false, "FadeScreen", "FadeControllor", [](Json& f) { f["aclip"][2] = "title_demo"; },
     {"FadeScreen: aclip 2: animator \"fade\" has no state \"title_demo\""}},
    {"TitleStateMissing", true, "TitleScene", "TitleSc", [](Json& t) { t["TitleFix"] = "result_p_win"; },
     {"scenes/TitleScene.json:", "TitleFix: animator \"title_screen\" has no state \"result_p_win\""}},
    {"ContinuePosesMissing", false, "ScenarioList", "ScenarioBase",
     [](Json& s) { s["ScenarioSet"][1]["ContinueDemoObject"] = "DemoStage2"; },
     {"templates/ScenarioList.json: MainScenario: ScenarioSet 1 ContinueDemoObject DemoStage2",
      "has no state \"Continue1\""}},
    {"StoryStateMissing", false, "ScenarioList", "ScenarioBase",
     [](Json& s) { s["ScenarioSet"][0]["BeforeDemoObject"] = "DemoContinue1"; },
     {"ScenarioSet 0 BeforeDemoObject DemoContinue1: animator \"story_continue1\" has no state \"Scene"}},
    {"BattleSceneMissing", false, "ScenarioList", "ScenarioBase",
     [](Json& s) { s["ScenarioSet"][4]["BattleSceneName"] = "GameMainS9"; },
     {"MainScenario: ScenarioSet 4: no scene \"GameMainS9\""}},
    {"StageMissing", false, "ScenarioList", "ScenarioBase", [](Json& s) { s["ScenarioSet"].erase(4); },
     {"MainScenario: ScenarioSet: 4 stages, the game plays 5"}},
};

// The case name becomes part of the test's name, so it must be unique in the table and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ContentContract, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace orv
