// The hidden tuning panel of the logo scene: filling the per-stage arrays from the
// fighters, the long press that opens it, the auto-repeat of its buttons, the bounds and
// label formats of its rows, and how it holds and releases the logo.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_view/help_sc.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "services/logo_sc.h"
#include "services/public_vale_sc.h"
#include "services/start_up.h"
#include "support/test_world.h"

namespace orv {
namespace {

using Floats = PublicValeSc::StageFloats;
using P = PublicValeSc;

// The panel's row tags, in the order of their labels.
const char* const kRowTags[] = {"PlayeHp",          "PlayerIconValue", "PlayerAttack",   "PlayerCriticalAdd",
                                "PlayerTurnSpeed",  "EnemyHp",         "EnemyIconValue", "EnemyAttack",
                                "EnemyCriticalAdd", "EnemyAttackValue", "EnemyEscape",   "EnemyMissRev",
                                "EnemyFake",        "EnemyCritical",   "EnemyTurnSpeed", "DebugMode",
                                "LimitAttackPower", "PiyoDamage"};
// Paired with kRowTags by index, so both lists must keep the same length and order. Label 11 has
// no row, which shifts the later ones by one: tag 11, EnemyMissRev, writes to label 12.
const int kRowLabels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18};

// The name says what a press does and the tag says which row it does it to. At 60 by 40,
// neighbours 100 apart across and 50 apart down do not overlap, so a press on a centre hits one
// button only.
nlohmann::json Button(const std::string& name, const std::string& tag, float x, float y) {
  return {{"name", name}, {"tag", tag}, {"position", {x, y}}, {"components", {{{"type", "Button"}, {"size", {60, 40}}}}}};
}

// Each test calls Build first. The help and logo pointers belong to the logo scene now loaded and
// are fetched again by LoadLogo, so a test must not keep its own copies across a load.
class Tuning : public ::testing::Test {
 protected:
  // A boot scene with the persistent objects, then a logo scene whose logo lasts
  // `logoSeconds`.
  void Build(float logoSeconds) {
    // The clip moves nothing; only its length matters, as that is what the logo's progress is
    // measured against.
    content.Write("anim/logo.json", "{\"states\": [{\"name\": \"Logo\", \"clip\": {\"length\": " +
                                        std::to_string(logoSeconds) + ", \"tracks\": []}}]}");
    content.Template("Heroine", {{"name", "Heroine"},
                                 {"components",
                                  {{{"type", "PlayerParamator"}, {"Player_HP", 480}, {"HpIconAv", 120},
                                    {"Player_Power", 90}, {"Player_CriticalAdd", 12}}}}});
    nlohmann::json rivals = nlohmann::json::array();
    // Each field grows with the index so that every stage has its own value and a mixed-up order
    // would show. Rival3, for example, has 600 HP and a fake value of 6.
    for (int i = 0; i < 5; ++i) {
      std::string name = "Rival" + std::to_string(i);
      content.Template(name, {{"name", name},
                              {"components",
                               {{{"type", "EnemyParamator"}, {"Enemy_MAX_HP", 300 + 100 * i}, {"HpIconAv", 50 + i},
                                 {"Enemy_Power", 80 + i}, {"Enemy_CriticalAdd", 5 + i}, {"Enemy_AttackValue", 30 + i},
                                 {"Enemy_Escape", 20 + i}, {"Enemy_ReverseValue", 7 + i},
                                 {"Enemy_MissReverseValue", 11 + i}, {"Enemy_Fake", 3 + i}, {"Enemy_Critical", 4 + i},
                                 {"Enemy_Double", 6 + i}}}}});
      rivals.push_back(name);
    }
    nlohmann::json rows = nlohmann::json::array();
    nlohmann::json labels = nlohmann::json::array();
    // All 19 slots start as null so that the rows can be written in by label number. The 18 rows
    // leave slot 11 null, and the panel has to cope with that.
    for (int l = 0; l < 19; ++l) labels.push_back(nullptr);
    for (int i = 0; i < 18; ++i) {
      // Rows run from y = 450 down to y = -400, all at x = -300 or less, well away from the single
      // buttons at x = 600.
      float y = 450.f - float(i) * 50.f;
      rows.push_back({{"name", kRowTags[i]},
                      {"children",
                       {Button("PanelDown", kRowTags[i], -500, y), Button("PanelUp", kRowTags[i], -400, y),
                        {{"name", "Value"}, {"position", {-300, y}}, {"components", {{{"type", "Text"}}}}}}}});
      labels[size_t(kRowLabels[i])] = {{"ref", std::string("Canvas/Panel/") + kRowTags[i] + "/Value"}};
    }
    rows.push_back(Button("Exit", "", 600, -400));
    // Two buttons that must do nothing: this one has a working name but a tag without a row, and
    // the next has a real row's tag but a name that is neither up nor down.
    rows.push_back(Button("PanelUp", "NoSuchRow", 600, -300));
    rows.push_back(Button("Other", "PlayerAttack", 600, -200));
    content.Scene("Boot", {{{"name", "PublicValue"}, {"components", {{{"type", "PublicValeSc"}}}}},
                           {{"name", "FadeScreen"}, {"components", {{{"type", "FadeControllor"}}}}}});
    content.Scene("Logo", {{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}},
                           {{"name", "Canvas"},
                            {"components", {{{"type", "EventSystem"}}}},
                            {"children", {{{"name", "Panel"}, {"children", rows}}}}},
                           {{"name", "Logo"},
                            {"components",
                             {{{"type", "LogoSc"}},
                              {{"type", "HelpSc"},
                               {"Can", {{"ref", "Canvas/Panel"}}},
                               {"P_HP_Text", labels},
                               {"Pl_O", "Heroine"},
                               {"En_O", rivals}},
                              {{"type", "Animator"}, {"controller", "logo"}}}}},
                           {{"name", "Guide"}, {"components", {{{"type", "GuideSc"}}}}}});
    // The logo moves on to this scene when it ends, so it has to exist even though no test looks
    // inside it.
    content.Scene("TitleScene", {{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}}});
    eng = std::make_unique<test::TestEngine>(content.root());
    eng->Boot("Boot");
    // This has to come before the logo scene is loaded, or the load would remove both objects and
    // leave the StartUp pointers set below pointing at nothing usable.
    for (const char* keep : {"PublicValue", "FadeScreen"}) eng->world().DontDestroyOnLoad(eng->world().Find(keep));
    StartUp::PV = eng->world().Find("PublicValue");
    StartUp::FSc = eng->world().Find("FadeScreen");
    eng->Step();
    LoadLogo();
  }
  // Also called on its own by tests that need a second visit to the logo scene; the persistent
  // objects and their state carry over.
  void LoadLogo() {
    eng->world().LoadScene("Logo");
    eng->Step(2);  // loaded at the end of the first frame, started in the second
    help = eng->world().Find("Logo")->GetComponent<HelpSc>();
    logo = eng->world().Find("Logo")->GetComponent<LogoSc>();
  }
  // Looked up through the persistent object, so it gives the same state before and after a scene
  // load.
  PublicValeSc& State() { return *StartUp::PV->GetComponent<PublicValeSc>(); }
  // Gives screen coordinates, as the main camera sees the button, because that is what the pointer
  // is placed with.
  Vec2 CentreOf(GameObject* o) {
    Rect r = o->GetComponent<Selectable>()->ScreenRect(eng->world().mainCamera());
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // An empty row name looks for a button directly under the panel. An unknown row gives null,
  // which HoldOn would take as a press on empty space, so a mistyped row name does not fail by
  // itself.
  GameObject* ButtonOf(const std::string& row, const std::string& name) {
    GameObject* panel = help->Can;
    if (row.empty()) return panel->FindChild(name);
    for (GameObject* c : panel->transform.children())
      if (c->name == row) return c->FindChild(name);
    return nullptr;
  }
  // Holds the pointer on `button` (or on empty space) for `frames` frames, then lets go.
  void HoldOn(GameObject* button, int frames) {
    Vec2 at = button ? CentreOf(button) : Vec2{1900, 20};
    eng->Hold(at.x, at.y);
    eng->Step(frames);
    // The extra frame lets the panel see the pointer up. Without it, two calls in a row would run
    // together as one long press. It does not add to the held frames: 120 and 80 make exactly 200.
    eng->Release();
    eng->Step();
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap the call
  // in ASSERT_NO_FATAL_FAILURE.
  void Open() {
    HoldOn(nullptr, HelpSc::kOpenAfterFrames);
    ASSERT_EQ(help->status, 1);
  }
  // Not to be called with 11, whose slot is null.
  std::string Label(int l) { return help->P_HP_Text[size_t(l)]->text; }
  // Copies the values instead of the pointers, so a result taken earlier stays as it was and can
  // be compared with a later one.
  std::vector<Floats> Arrays() {
    std::vector<Floats> out;
    for (Floats* a : State().TuningArrays()) out.push_back(*a);
    return out;
  }
  // Scene names in the order they were traced, so the last entry is the scene most recently
  // entered.
  std::vector<std::string> Scenes() {
    std::vector<std::string> out;
    for (auto& l : eng->trace)
      if (l["event"] == "scene") out.push_back(l["name"]);
    return out;
  }

  // Declared before the engine so that it is destroyed after it.
  test::ScratchContent content;
  std::unique_ptr<test::TestEngine> eng;
  HelpSc* help = nullptr;
  LogoSc* logo = nullptr;
};

// Player arrays hold the one heroine's value at all five stages, so their step is 0. Enemy arrays
// take entry i from rival i, so EnemyHP reads 300, 400, 500, 600, 700. The turn speeds, the attack
// limit and the dizzy damage are not in the templates above and are expected at 1, 10 and 200.
TEST_F(Tuning, FirstLogoSceneFillsTheStageArraysFromTheFightersAndShowsStageZero) {
  Build(20);
  PublicValeSc& pv = State();
  EXPECT_EQ(pv.FirstTime, 1);
  struct Case {
    Floats P::*array;
    float stage0, perStage;  // entry i = stage0 + i * perStage
  } cases[] = {
      {&P::PlayerHP, 480, 0},        {&P::PlayerIconValue, 120, 0},  {&P::PlayerAttackPower, 90, 0},
      {&P::PlayerCriticalAdd, 12, 0}, {&P::PlayerTurnSpeed, 1, 0},   {&P::limitAttackPow, 10, 0},
      {&P::PiyoDamage, 200, 0},      {&P::EnemyHP, 300, 100},        {&P::EnemyIconValue, 50, 1},
      {&P::EnemyAttackPower, 80, 1}, {&P::EnemyCriticalAdd, 5, 1},   {&P::EnemyAttackValue, 30, 1},
      {&P::EnemyEscape, 20, 1},      {&P::EnemyReverse, 7, 1},       {&P::EnemyMissReverse, 11, 1},
      {&P::EnemyFake, 3, 1},         {&P::EnemyCritical, 4, 1},      {&P::EnemyDubble, 6, 1},
      {&P::EnemyTurnSpeed, 1, 0},
  };
  for (size_t c = 0; c < std::size(cases); ++c)
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ((pv.*cases[c].array)[i], cases[c].stage0 + float(i) * cases[c].perStage) << "case " << c << " stage " << i;
  EXPECT_FALSE(help->Can->activeSelf());
  // Reading the fighters must leave none of them behind in the scene.
  EXPECT_EQ(eng->world().Find("Heroine(Clone)"), nullptr);
  EXPECT_EQ(eng->world().Find("Rival3(Clone)"), nullptr);
  // Labels show stage 0 only. Turn speeds have one decimal, the debug row reads ON or OFF, and the
  // rest are whole numbers.
  struct Shown {
    int label;
    const char* text;
  } shown[] = {{0, "480"}, {1, "120"}, {4, "1.0"}, {5, "300"}, {9, "30"}, {12, "11"}, {15, "1.0"}, {16, "OFF"}, {17, "10"}, {18, "200"}};
  for (auto s : shown) EXPECT_EQ(Label(s.label), s.text) << s.label;
  EXPECT_EQ(help->P_HP_Text[11], nullptr);
}

// The count adds up over presses and is not reset by letting go: 120 + 80 = 200 is still closed,
// and one more frame opens the panel. The logo's status changes along with the panel's.
TEST_F(Tuning, OpensAfter201HeldFramesCountedAcrossSeparatePresses) {
  Build(20);
  HoldOn(nullptr, 120);
  HoldOn(nullptr, 80);
  EXPECT_EQ(help->TapCount, 200);
  EXPECT_EQ(help->status, 0);
  EXPECT_FALSE(help->Can->activeSelf());
  EXPECT_EQ(logo->status, 0);
  HoldOn(nullptr, 1);
  EXPECT_EQ(help->status, 1);
  EXPECT_TRUE(help->Can->activeSelf());
  EXPECT_EQ(logo->status, 1);
}

TEST_F(Tuning, HeldButtonActsOnItsFirstFrameThenOnItsThirtiethAndEveryFrameAfter) {
  Build(20);
  ASSERT_NO_FATAL_FAILURE(Open());
  float base = State().PlayerAttackPower[0];
  Vec2 at = CentreOf(ButtonOf("PlayerAttack", "PanelUp"));
  eng->Hold(at.x, at.y);
  std::vector<int> stepsAfter;
  // Each entry is the total change so far, so a frame without a step repeats the one before it.
  for (int frame = 1; frame <= 40; ++frame) {
    eng->Step();
    stepsAfter.push_back(int(State().PlayerAttackPower[0] - base));
  }
  std::vector<int> want;
  // One step on frame 1, none on frames 2 to 29, then one on every frame from the 30th. Frame 30
  // gives 2 and frame 40 gives 1 + 11 = 12.
  for (int frame = 1; frame <= 40; ++frame) want.push_back(1 + std::max(0, frame - 29));
  EXPECT_EQ(stepsAfter, want);
  EXPECT_EQ(stepsAfter.back(), 12);
  EXPECT_EQ(Label(2), std::to_string(int(base) + 12));
  eng->Release();
  eng->Step();
  // Letting go clears the repeat counter; otherwise the next press would carry on from the old one
  // instead of acting on its first frame.
  EXPECT_EQ(help->rep, 0);
  HoldOn(ButtonOf("PlayerAttack", "PanelDown"), 1);  // a fresh press acts at once
  EXPECT_EQ(State().PlayerAttackPower[0], base + 11);
}

TEST_F(Tuning, RowsStepWithinTheirBoundsAndShowTheirFormats) {
  Build(20);
  // The cases share one state, so their order counts. The first holds the icon value at 480
  // because PlayerHP[0] is still 480; the fourth leaves that at 481, after which the same step
  // would no longer be stopped there.
  struct Case {
    const char* tag;
    Floats P::*array;
    bool up;
    float from, to;
    int label;
    const char* shown;
  } cases[] = {
      {"PlayerIconValue", &P::PlayerIconValue, true, 480, 480, 1, "480"},  // = PlayerHP[0]: stays
      {"PlayerIconValue", &P::PlayerIconValue, false, 1, 1, 1, "1"},
      {"PlayeHp", &P::PlayerHP, false, 1, 1, 0, "1"},
      {"PlayeHp", &P::PlayerHP, true, 480, 481, 0, "481"},
      {"EnemyCriticalAdd", &P::EnemyCriticalAdd, false, 0, 0, 8, "0"},
      {"PlayerAttack", &P::PlayerAttackPower, false, 0, -1, 2, "-1"},
      {"PlayerCriticalAdd", &P::PlayerCriticalAdd, true, 12.7f, 13.7f, 3, "13"},
      {"PlayerCriticalAdd", &P::PlayerCriticalAdd, false, 0.5f, -0.5f, 3, "0"},
      {"PlayerTurnSpeed", &P::PlayerTurnSpeed, true, 1.95f, 2.0f, 4, "2.0"},
      {"PlayerTurnSpeed", &P::PlayerTurnSpeed, false, 0.55f, 0.5f, 4, "0.5"},
      {"EnemyTurnSpeed", &P::EnemyTurnSpeed, true, 1.0f, 1.1f, 15, "1.1"},
      {"EnemyIconValue", &P::EnemyIconValue, true, 300, 300, 6, "300"},  // = EnemyHP[0]
      {"EnemyAttackValue", &P::EnemyAttackValue, false, 0, -1, 9, "-1"},
      {"EnemyEscape", &P::EnemyEscape, true, 100, 100, 10, "100"},
      {"EnemyMissRev", &P::EnemyMissReverse, false, 0, 0, 12, "0"},
      {"EnemyFake", &P::EnemyFake, true, 99.5f, 100, 13, "100"},
      {"EnemyCritical", &P::EnemyCritical, false, 0.5f, 0, 14, "0"},
      {"LimitAttackPower", &P::limitAttackPow, true, 300, 300, 17, "300"},
      {"LimitAttackPower", &P::limitAttackPow, false, 1, 1, 17, "1"},
      {"PiyoDamage", &P::PiyoDamage, false, 1, 1, 18, "1"},
  };
  for (auto c : cases) {
    // A reference into the live array, so the value set here is what Step edits, and the result is
    // read back through it.
    float& v = (State().*c.array)[0];
    v = c.from;
    float otherStage = (State().*c.array)[1];
    // True means that the tag has a row, not that the value moved: it is also expected where a
    // bound holds the value in place.
    EXPECT_TRUE(help->Step(c.tag, c.up));
    help->DrawLabels();
    // Steps of 0.1 are not exact, so the result is compared with a float tolerance.
    EXPECT_FLOAT_EQ(v, c.to) << c.tag << (c.up ? " up from " : " down from ") << c.from;
    EXPECT_EQ(Label(c.label), c.shown) << c.tag;
    EXPECT_EQ((State().*c.array)[1], otherStage) << c.tag;  // only stage 0 is edited
  }
  for (bool up : {true, false, true}) {
    help->Step("DebugMode", up);
    help->DrawLabels();
    EXPECT_EQ(State().DebugOn, up);
    EXPECT_EQ(Label(16), up ? "ON" : "OFF");
  }
  // The array is filled from the fighters, but it has no row, which is also why label 11 stays
  // empty.
  EXPECT_FALSE(help->Step("EnemyReverse", true));  // no row edits it
}

// The value carries over from case to case: 200 + 50 = 250, then 300, where one further step
// changes nothing.
TEST_F(Tuning, DizzyDamageStopsAt300AfterAHundredSteps) {
  Build(20);
  ASSERT_EQ(State().PiyoDamage[0], 200);
  struct Case {
    int steps;
    float want;
  } cases[] = {{50, 250}, {50, 300}, {1, 300}};
  for (auto c : cases) {
    for (int i = 0; i < c.steps; ++i) help->Step("PiyoDamage", true);
    EXPECT_EQ(State().PiyoDamage[0], c.want);
  }
}

TEST_F(Tuning, ButtonsWithoutARowOrWithAnotherNameChangeNothing) {
  Build(20);
  ASSERT_NO_FATAL_FAILURE(Open());
  // Compared as a whole, so a stray press that edits the wrong row or the wrong stage is caught
  // too.
  auto before = Arrays();
  HoldOn(help->Can->FindChild("Other"), 1);           // a row tag, but not an up or down button
  for (GameObject* c : help->Can->transform.children())  // an up button without a row
    if (c->tag == "NoSuchRow") HoldOn(c, 1);
  HoldOn(nullptr, 1);  // nothing selected
  EXPECT_EQ(Arrays(), before);
  EXPECT_EQ(help->status, 1);
}

TEST_F(Tuning, ExitClosesThePanelAndTheReleasedLogoMovesOnToTheTitle) {
  Build(3.5f);  // 210 frames: the panel opens a few frames before the logo ends
  ASSERT_NO_FATAL_FAILURE(Open());
  // Opening takes most of the 210 frames, so 30 more carry the logo past its end. A normalized
  // time above 1 means the clip has played through once, yet the scene has not changed.
  eng->Step(30);
  ASSERT_GT(logo->LogoAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  EXPECT_EQ(Scenes().back(), "Logo");  // held while the panel is open
  Vec2 at = CentreOf(help->Can->FindChild("Exit"));
  eng->Hold(at.x, at.y);
  eng->Step();
  EXPECT_FALSE(help->Can->activeSelf());
  EXPECT_EQ(help->status, 0);
  EXPECT_EQ(logo->status, 0);
  EXPECT_EQ(help->TapCount, HelpSc::kOpenAfterFrames);  // kept
  eng->Release();
  // The logo is already past its end, so one frame after its release is enough for it to move on.
  eng->Step();
  EXPECT_EQ(Scenes().back(), "TitleScene");
}

// At 20 seconds the logo is far from over when the panel closes. The held-frame count was kept at
// its threshold, so a single further frame opens the panel again instead of another full long
// press.
TEST_F(Tuning, WhileTheLogoStillPlaysAnyFurtherHeldFrameReopensThePanel) {
  Build(20);
  ASSERT_NO_FATAL_FAILURE(Open());
  HoldOn(help->Can->FindChild("Exit"), 1);
  EXPECT_EQ(help->status, 0);
  HoldOn(nullptr, 1);
  EXPECT_EQ(help->status, 1);
  EXPECT_EQ(logo->status, 1);
}

// FirstTime is already 1 on the second visit, so the arrays are not filled again from the
// fighters. The panel itself is new: its count starts at 0 and it is closed, but its labels are
// drawn from the kept values.
TEST_F(Tuning, ASecondLogoSceneKeepsTheEditedValues) {
  Build(20);
  ASSERT_NO_FATAL_FAILURE(Open());
  HoldOn(ButtonOf("PlayeHp", "PanelUp"), 1);
  HoldOn(ButtonOf("EnemyFake", "PanelDown"), 1);
  auto edited = Arrays();
  // Entry 0 is the player's HP: 480 plus the one step. This makes sure that an edit took place
  // before the reload is judged.
  ASSERT_EQ(edited[0][0], 481);
  LoadLogo();
  EXPECT_EQ(State().FirstTime, 1);
  EXPECT_EQ(Arrays(), edited);
  EXPECT_EQ(Label(0), "481");
  EXPECT_EQ(help->TapCount, 0);
  EXPECT_FALSE(help->Can->activeSelf());
}

TEST_F(Tuning, TheLayoutGuideIsGoneInTheFrameItIsCreated) {
  Build(20);
  // The scene is loaded by hand because LoadLogo steps two frames and would pass over the one that
  // matters here.
  eng->world().LoadScene("Logo");
  eng->Step();  // the scene is built at the end of this frame, before it is drawn
  auto guides = [&] {
    std::vector<GameObject*> out;
    // The ordered list still holds a destroyed object until the next frame, while Find no longer
    // returns it. That is what lets the test see the guide in between.
    for (GameObject* o : eng->world().OrderedObjects())
      if (o->name == "Guide") out.push_back(o);
    return out;
  };
  ASSERT_EQ(guides().size(), 1u);
  EXPECT_TRUE(guides()[0]->destroyed());  // never updated nor drawn
  EXPECT_EQ(eng->world().Find("Guide"), nullptr);
  eng->Step();
  EXPECT_TRUE(guides().empty());
}

}  // namespace
}  // namespace orv
