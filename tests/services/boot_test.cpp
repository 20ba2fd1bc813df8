// The boot: resolution, persistent objects, language, the route to the title, and the
// debug start menu, on the game's own content.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "services/fade_controllor.h"
#include "services/public_vale_sc.h"
#include "services/start_up.h"
#include "support/test_world.h"

namespace orv {
namespace {

using test::TestEngine;

// The defaults describe a 1920x1080 screen and an English device, so a test names only what it
// varies.
EngineOptions Options(int w = 1920, int h = 1080, const std::string& lang = "en") {
  EngineOptions o;
  o.screenW = w;
  o.screenH = h;
  o.lang = lang;
  return o;
}

// Follows the static StartUp::PV at each call without a null check, so an engine must have booted
// first. Call it again after another engine boots instead of keeping the reference.
PublicValeSc& State() { return *StartUp::PV->GetComponent<PublicValeSc>(); }

std::vector<std::string> Logs(const TestEngine& eng) {
  std::vector<std::string> out;
  for (auto& l : eng.trace)
    if (l["event"] == "log") out.push_back(l["text"]);
  return out;
}

// Scene names in trace order. Callers take back() as the current scene, which needs at least one
// scene event, so boot before using it that way.
std::vector<std::string> Scenes(const TestEngine& eng) {
  std::vector<std::string> out;
  for (auto& l : eng.trace)
    if (l["event"] == "scene") out.push_back(l["name"]);
  return out;
}

// Objects already marked destroyed are left out, so a duplicate that a second boot has discarded
// does not count even while it is still listed.
int CountNamed(EngineWorld& w, const std::string& name) {
  int n = 0;
  for (GameObject* o : w.OrderedObjects())
    if (o->name == name && !o->destroyed()) ++n;
  return n;
}

TEST(Boot, ResolutionKeepsUpTo1080HighAndScalesTallerScreensDown) {
  struct Case {
    // Only the height is limited and the width keeps the aspect: 2960x1440 scales by 1080/1440 =
    // 0.75 to 2220x1080, while 2340x1080 stays as it is although it is wider than 1920.
    int w, h, wantW, wantH;
  } cases[] = {{2340, 1080, 2340, 1080}, {2560, 1440, 1920, 1080}, {2960, 1440, 2220, 1080}, {1280, 720, 1280, 720},
               {3840, 2160, 1920, 1080}};
  for (auto c : cases) {
    TestEngine eng(test::GameContentDir(), Options(c.w, c.h));
    eng.Boot("StartUp");
    EXPECT_EQ(eng.world().screen().width(), c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(eng.world().screen().height(), c.wantH) << c.w << "x" << c.h;
  }
}

// Both spellings of a tag, with hyphen or underscore, are covered: zh-Hant and zh_HK give 2.
// German has no language of its own here, so it falls back to 1, the English value, with the label
// saying Other and the log still naming German.
TEST(Boot, SystemLanguageMapsToTheAppLanguageWithItsLabels) {
  struct Case {
    const char* lang;
    int app;
    const char* check;
    const char* log;
  } cases[] = {
      {"ja", 0, "Start Stage/Demo : System Language : Japanese", "日本語:Japanese"},
      {"en", 1, "Start Stage/Demo : System Language : English", "英語:English"},
      {"zh-Hant", 2, "Start Stage/Demo : System Language : Chinese T", "中国語:ChineseTraditional"},
      {"zh_HK", 2, "Start Stage/Demo : System Language : Chinese T", "中国語:ChineseTraditional"},
      {"zh-Hans", 3, "Start Stage/Demo : System Language : Chinese S", "中国語２:ChineseSimplified"},
      {"ko", 4, "Start Stage/Demo : System Language : Korean", "韓国語:Korean"},
      {"fr", 5, "Start Stage/Demo : System Language : French", "フランス語:French"},
      {"de", 1, "Start Stage/Demo : System Language : Other", "言語その他→英語:German"},
  };
  for (auto c : cases) {
    TestEngine eng(test::GameContentDir(), Options(1920, 1080, c.lang));
    eng.Boot("StartUp");
    EXPECT_EQ(State().AppLanguage, c.app) << c.lang;
    GameObject* boot = eng.world().Find("Boot");
    auto* startUp = boot->GetComponent<StartUp>();
    EXPECT_EQ(startUp->LangCheck->text, c.check) << c.lang;
    auto logs = Logs(eng);
    EXPECT_NE(std::find(logs.begin(), logs.end(), c.log), logs.end()) << c.lang;
  }
}

TEST(Boot, LogoPlaysThenTheTitleLoads) {
  TestEngine eng(test::GameContentDir(), Options());
  eng.Boot("StartUp");
  EXPECT_EQ(State().StageCount, 0);
  EXPECT_EQ(State().DemoNo, 0);
  int frames = 0;
  // The 600 frame limit ends the loop when the title never loads; the scene list below then fails
  // instead of the test hanging.
  while (Scenes(eng).back() != "TitleScene" && frames < 600) {
    eng.Step();
    ++frames;
  }
  EXPECT_EQ(Scenes(eng), (std::vector<std::string>{"StartUp", "TitleScene"}));
  // The logo lasts 2.6 s: the title follows the frame after it has played through.
  EXPECT_GE(frames, 156);
  // At 60 frames a second 2.6 s is 156 frames; the upper bound leaves four more for the scene
  // change.
  EXPECT_LE(frames, 160);
}

TEST(Boot, BootingAgainKeepsOneSetOfPersistentObjectsAndTheScore) {
  TestEngine eng(test::GameContentDir(), Options());
  eng.Boot("StartUp");
  eng.Step(2);
  State().Score = 1234;
  State().StageCount = 3;
  State().DemoNo = 2;
  State().DebugOn = true;
  // Kept to compare identity: a new object under the same name would pass the count of one but
  // lose the score.
  GameObject* firstPV = StartUp::PV;
  eng.world().LoadScene("StartUp");
  eng.Step();
  for (const char* name : {"PublicValue", "FadeScreen", "ParticleControllor", "ScenarioList", "FontData"})
    EXPECT_EQ(CountNamed(eng.world(), name), 1) << name;
  EXPECT_EQ(CountNamed(eng.world(), "SystemSound(Clone)"), 1);
  EXPECT_EQ(StartUp::PV, firstPV);
  EXPECT_EQ(State().Score, 1234);
  // The score survives the second boot, but stage, demo and debug flag go back to their starting
  // values, so the 3, 2 and true set above must be gone.
  EXPECT_EQ(State().StageCount, 0);
  EXPECT_EQ(State().DemoNo, 0);
  EXPECT_FALSE(State().DebugOn);
}

TEST(Boot, GlobalStateStartsAtZeros) {
  TestEngine eng(test::GameContentDir(), Options());
  eng.Boot("StartUp");
  eng.Step();
  PublicValeSc& pv = State();
  // Comparing whole vectors checks the length too: each array must hold exactly five zeros.
  for (auto* arr : pv.TuningArrays()) EXPECT_EQ(*arr, std::vector<float>(5, 0.f));
  EXPECT_EQ(pv.FirstTime, 0);
  EXPECT_EQ(pv.Score, 0);
  EXPECT_NE(pv.AppLanguage, 6);
}

// The boot scene's switch is the only source of the battle's debug texts: each boot
// copies it, so a run booted again without it shows none.
TEST(Boot, DebugTextModeIsCopiedIntoTheGlobalStateAtEveryBoot) {
  // All four combinations are run to show that the debug texts depend on DebugTextMode alone,
  // whatever DebugMode says.
  struct Case {
    bool debugMode, debugTextMode;
  } cases[] = {{false, true}, {true, false}, {true, true}, {false, false}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "DebugMode " << c.debugMode << ", DebugTextMode " << c.debugTextMode);
    TestEngine eng(test::GameContentDir(), Options());
    bool textMode = c.debugTextMode;
    // The hook sets the switches before the scene's objects awake, so the boot already reads them.
    // It holds textMode by reference, which lets the flip further down reach the second boot
    // through the same hook.
    eng.world().beforeSceneAwake = [&](const std::string& scene, const std::vector<GameObject*>& roots) {
      if (scene != "StartUp") return;
      for (GameObject* r : roots)
        if (auto* s = r->GetComponentInChildren<StartUp>()) {
          s->DebugMode = c.debugMode;
          s->DebugTextMode = textMode;
        }
    };
    eng.Boot("StartUp");
    eng.Step();
    EXPECT_EQ(State().DebugTextOn, c.debugTextMode);
    // Booted again with the switch the other way, the state follows it.
    textMode = !c.debugTextMode;
    eng.world().LoadScene("StartUp");
    eng.Step(2);
    EXPECT_EQ(State().DebugTextOn, !c.debugTextMode);
  }
}

// ---- debug start menu ----

class DebugMenu : public ::testing::Test {
 protected:
  // The hook has to be in place before Boot, or StartUp would awake with the scene's own
  // DebugMode.
  void SetUp() override {
    eng = std::make_unique<TestEngine>(test::GameContentDir(), Options());
    eng->world().beforeSceneAwake = [](const std::string& scene, const std::vector<GameObject*>& roots) {
      if (scene != "StartUp") return;
      for (GameObject* r : roots)
        if (auto* s = r->GetComponentInChildren<StartUp>()) s->DebugMode = true;
    };
    eng->Boot("StartUp");
    eng->Step();
  }
  // Holds the pointer on the button with `tag` (or at a point) for a few frames.
  void HoldOn(const std::string& tag) {
    // This point stays in use when no active selectable carries the tag, which is how a test holds
    // on empty space. If several match, the last one wins.
    Vec2 at{20, 1060};
    for (GameObject* o : eng->world().OrderedObjects())
      if (o->tag == tag && o->activeInHierarchy())
        if (auto* s = o->GetComponent<Selectable>()) {
          Rect r = s->ScreenRect(eng->world().mainCamera());
          at = {r.x + r.w / 2, r.y + r.h / 2};
        }
    // The press lasts two frames, then one more frame runs with the pointer released before the
    // caller looks at the result.
    eng->Hold(at.x, at.y);
    eng->Step(2);
    eng->Release();
    eng->Step();
  }
  std::unique_ptr<TestEngine> eng;
};

TEST_F(DebugMenu, RowsPrepareTheStateAndLoadTheirScene) {
  // The stage counts from zero, so a row tagged S3 expects 2 and one tagged S5 expects 4.
  struct Case {
    const char* tag;
    int stage, demo;
    const char* scene;
  } cases[] = {
      {"S3_LAD", 2, 2, "DemoMainContinue"}, {"S4_MAIN", 3, 0, "GameMainS4"}, {"S1_BD", 0, 0, "DemoMain"},
      {"S5_AD", 4, 1, "DemoMain"},          {"Teabreak", 2, 3, "DemoMainTeaBreak"}, {"StaffRoll", 4, 2, "StaffRoll"},
      {"Title_BTN", 0, 0, "TitleScene"},
  };
  for (auto c : cases) {
    // A chosen row leaves the start menu, so each case needs a fresh boot. The new engine is built
    // before the assignment destroys the old one, and boots only after that.
    SetUp();
    EXPECT_TRUE(State().DebugOn);
    HoldOn(c.tag);
    EXPECT_EQ(State().StageCount, c.stage) << c.tag;
    EXPECT_EQ(State().DemoNo, c.demo) << c.tag;
    EXPECT_EQ(Scenes(*eng).back(), c.scene) << c.tag;
  }
}

TEST_F(DebugMenu, HoldingOnEmptySpaceChangesNothing) {
  HoldOn("no such button");
  // Comparing the whole list also catches a reload of StartUp, which a check of the last name
  // would miss.
  EXPECT_EQ(Scenes(*eng), (std::vector<std::string>{"StartUp"}));
  EXPECT_EQ(State().StageCount, 0);
  EXPECT_EQ(eng->world().Find("Boot")->GetComponent<StartUp>()->status, 0);
}

TEST_F(DebugMenu, DropdownValuesSetTheAppLanguage) {
  auto* boot = eng->world().Find("Boot")->GetComponent<StartUp>();
  struct Case {
    // Value 6 falls back to 1, the others map to themselves. The results run 3, 1, 0, 5, 2 from a
    // start at 1, so each step must really change the language.
    int value, app;
  } cases[] = {{3, 3}, {6, 1}, {0, 0}, {5, 5}, {2, 2}};
  for (auto c : cases) {
    boot->DropD->SetValue(c.value);
    EXPECT_EQ(State().AppLanguage, c.app) << c.value;
  }
  // None of the cases above yields 4, so a leftover or a fallback to 1 would show.
  State().AppLanguage = 4;
  boot->DropD->SetValue(9);  // no row: unchanged, nothing logged
  EXPECT_EQ(State().AppLanguage, 4);
  auto logs = Logs(*eng);
  EXPECT_NE(std::find(logs.begin(), logs.end(), "言語その他→英語:English"), logs.end());
}

}  // namespace
}  // namespace orv
