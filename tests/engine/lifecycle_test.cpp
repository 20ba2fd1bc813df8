// The engine semantics the game relies on: lifecycle order, when scene changes take
// effect, the animator's Play rule, pointer edges, UI selection, destroys and
// persistence across loads.
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/fields.h"
#include "services/input_utils.h"
#include "support/test_world.h"

namespace orv {
namespace {

// Boots small scratch scenes, steps whole frames and reads back what the probe components noted.
// Recorder appends its lifecycle calls to gEvents, which the tests share; SetUp and Take() empty
// it, so an expected list covers just the calls since the last Take(). The pointer, animator and
// selection tests look at a component or the event system after stepping instead. Boot alone
// brings Awake, while Start, the updates and the teardown of destroyed objects need a Step.
std::vector<std::string> gEvents;

class Recorder : public Component {
 public:
  std::string label;
  std::string loadOnUpdate;  // requests a scene change from its first Update
  void Awake() override { gEvents.push_back(label + ".Awake"); }
  void Start() override { gEvents.push_back(label + ".Start"); }
  void Update() override {
    gEvents.push_back(label + ".Update");
    if (!loadOnUpdate.empty()) {
      // This only asks for the change: the frame goes on, and LateUpdate still runs on the old
      // scene.
      world().LoadScene(loadOnUpdate);
      // An empty name means no request, so clearing it keeps later Updates from asking again.
      loadOnUpdate.clear();
    }
  }
  void LateUpdate() override { gEvents.push_back(label + ".LateUpdate"); }
  void OnDestroy() override { gEvents.push_back(label + ".OnDestroy"); }
  static void DeclareFields(Fields<Recorder>& f) {
    f.Add("label", &Recorder::label).Add("loadOnUpdate", &Recorder::loadOnUpdate);
  }
};

// Samples button 0 once per Update, so the entries of seen line up with the frames stepped.
class PointerProbe : public Component {
 public:
  std::vector<std::pair<bool, bool>> seen;  // (pressed this frame, held)
  void Update() override {
    seen.push_back({world().input().GetMouseButtonDown(0), world().input().GetMouseButton(0)});
  }
};

// Looks an object up by name as it is torn down.
class Seeker : public Component {
 public:
  std::string lookFor;
  // Points at a vector owned by the test, which must be set before the object is torn down.
  std::vector<std::string>* seen = nullptr;
  void OnDestroy() override { seen->push_back(lookFor + (world().Find(lookFor) ? " found" : " gone")); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered because the scenes name them by string; Seeker is only ever added from code.
    RegisterComponent<Recorder>("Recorder");
    RegisterComponent<PointerProbe>("PointerProbe");
    gEvents.clear();
    content.Scene("A", {{{"name", "a1"}, {"components", {{{"type", "Recorder"}, {"label", "a1"}}}}},
                        {{"name", "a2"}, {"components", {{{"type", "Recorder"}, {"label", "a2"}}}}}});
    content.Scene("B", {{{"name", "b1"}, {"components", {{{"type", "Recorder"}, {"label", "b1"}}}}}});
  }
  // Hands over the calls logged so far and starts an empty log.
  std::vector<std::string> Take() {
    auto out = gEvents;
    gEvents.clear();
    return out;
  }
  test::ScratchContent content;
};

TEST_F(LifecycleTest, FramesRunAwakeStartUpdateLateUpdateInOrder) {
  test::TestEngine eng(content.root());
  eng.Boot("A");
  EXPECT_EQ(Take(), (std::vector<std::string>{"a1.Awake", "a2.Awake"}));
  eng.Step();
  // The phases run across the whole scene: both Starts come before the first Update, and both
  // Updates before the first LateUpdate.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a1.Start", "a2.Start", "a1.Update", "a2.Update", "a1.LateUpdate",
                                              "a2.LateUpdate"}));
  eng.world().Destroy(eng.world().Find("a1"));
  // Destroyed mid-frame: skipped at once, torn down at the end of the frame.
  eng.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a2.Update", "a2.LateUpdate", "a1.OnDestroy"}));
}

// What a flush frees is gone for the rest of it, however it came to be destroyed (here a
// child made under an object already being destroyed), and the objects left keep their
// order.
TEST_F(LifecycleTest, WhatAFlushFreesIsGoneForTheRestOfIt) {
  test::TestEngine eng(content.root());
  eng.Boot("A");
  for (int i = 0; i < 5; ++i) eng.world().CreateObject("k" + std::to_string(i));
  GameObject* parent = eng.world().CreateObject("parent");
  eng.Step();
  std::vector<std::string> seen;
  eng.world().Destroy(parent);
  // Nothing destroys this object directly; it goes only because its parent does. The parent can
  // still take a child and a component here, since it is merely marked until the flush.
  eng.world().CreateObject("late", parent);
  auto* seeker = parent->AddComponent<Seeker>();
  seeker->lookFor = "late";
  seeker->seen = &seen;
  for (const char* name : {"k1", "k3"}) eng.world().Destroy(eng.world().Find(name));
  eng.Step();
  // The parent's OnDestroy runs during the flush, and by then a lookup by name no longer finds the
  // child.
  EXPECT_EQ(seen, (std::vector<std::string>{"late gone"}));
  std::vector<std::string> left;
  for (GameObject* o : eng.world().OrderedObjects()) left.push_back(o->name);
  // The two taken out sit between others, so filling a gap with the last object would show up as a
  // changed order.
  EXPECT_EQ(left, (std::vector<std::string>{"a1", "a2", "k0", "k2", "k4"}));
}

TEST_F(LifecycleTest, SceneChangeTakesEffectAfterTheFrame) {
  // Overwrites the scene from SetUp before the engine is made, now with a single object that asks
  // for B.
  content.Scene("A", {{{"name", "a1"}, {"components", {{{"type", "Recorder"}, {"label", "a1"}, {"loadOnUpdate", "B"}}}}}});
  test::TestEngine eng(content.root());
  eng.Boot("A");
  eng.Step();
  // The requesting frame finishes on the old scene; the new one wakes before the next.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a1.Awake", "a1.Start", "a1.Update", "a1.LateUpdate", "a1.OnDestroy",
                                              "b1.Awake"}));
  eng.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b1.Start", "b1.Update", "b1.LateUpdate"}));
  // The load also leaves a trace record, which is still the latest one after the first frame of B.
  ASSERT_FALSE(eng.trace.empty());
  EXPECT_EQ(eng.trace.back()["event"], "scene");
  EXPECT_EQ(eng.trace.back()["name"], "B");
}

TEST_F(LifecycleTest, KeptObjectsSurviveLoadsAndDelayedDestroyWaits) {
  test::TestEngine eng(content.root());
  eng.Boot("A");
  eng.world().DontDestroyOnLoad(eng.world().Find("a2"));
  // Asked for between frames, it takes effect within the next step, as a request made from an
  // Update does.
  eng.world().LoadScene("B");
  eng.Step();
  EXPECT_NE(eng.world().Find("a2"), nullptr);
  EXPECT_EQ(eng.world().Find("a1"), nullptr);
  GameObject* b1 = eng.world().Find("b1");
  WeakObject watch(b1);
  eng.world().Destroy(b1, 0.5f);  // 30 frames at 60 fps
  // At 60 frames a second, 0.5 s is 30 frames: after 29 the object is still there, and the next
  // step takes it.
  eng.Step(29);
  EXPECT_TRUE(watch);
  eng.Step();
  EXPECT_FALSE(watch);
}

TEST_F(LifecycleTest, PressedOnlyOnTheFirstFrameHeldUntilRelease) {
  content.Scene("P", {{{"name", "probe"}, {"components", {{{"type", "PointerProbe"}}}}}});
  test::TestEngine eng(content.root());
  eng.Boot("P");
  eng.Step();
  eng.Press(10, 10);
  eng.Step(3);
  eng.Release();
  eng.Step();
  auto* probe = eng.world().Find("probe")->GetComponent<PointerProbe>();
  // Five frames: one before the press, three with the button held, of which only the first counts
  // as pressed, and one after the release.
  std::vector<std::pair<bool, bool>> want = {{false, false}, {true, true}, {false, true}, {false, true}, {false, false}};
  EXPECT_EQ(probe->seen, want);
}

TEST_F(LifecycleTest, AnimatorPlayRuleAndNormalisedTimePastOne) {
  content.Write("anim/blink.json", R"({"states": [
      {"name": "Idle", "clip": {"length": 1.0, "loop": true, "tracks": [{"property": "alpha", "keys": [[0, 1], [1, 0]]}]}},
      {"name": "Other", "clip": {"length": 0.5}}]})");
  content.Scene("S", {{{"name", "anim"}, {"components", {{{"type", "SpriteRenderer"}}, {{"type", "Animator"}, {"controller", "blink"}}}}}});
  test::TestEngine eng(content.root());
  eng.Boot("S");
  auto* ani = eng.world().Find("anim")->GetComponent<Animator>();
  // 90 frames are 1.5 s, and over a clip of 1.0 s that makes 1.5.
  eng.Step(90);
  EXPECT_NEAR(ani->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-3);  // never wraps
  ani->Play("Idle");  // by name, already playing: keeps running
  EXPECT_NEAR(ani->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-3);
  ani->Play("Idle", 0, 0);  // from 0: restarts
  EXPECT_FLOAT_EQ(ani->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
  ani->Play("Other");
  // 30 frames are 0.5 s, just the length of this clip, so the time reaches 1.0.
  eng.Step(30);
  EXPECT_EQ(ani->GetCurrentAnimatorStateInfo(0).name, "Other");
  EXPECT_NEAR(ani->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-3);
}

TEST_F(LifecycleTest, PressSelectsTheTaggedButtonUnderThePointerThroughAnIgnoreTouchCover) {
  // The cover is listed after the button at the same position and is larger, 400 by 400 against
  // 200 by 100, so the button can be selected only if the cover is passed over.
  content.Scene("U", {{{"name", "Canvas"},
                       {"components", {{{"type", "EventSystem"}}}},
                       {"children",
                        {{{"name", "Go"}, {"tag", "Go_BTN"}, {"position", {0, 0}}, {"components", {{{"type", "Button"}, {"size", {200, 100}}}}}},
                         {{"name", "Cover"}, {"tag", "Cover"}, {"position", {0, 0}}, {"components", {{{"type", "IgnoreTouch"}, {"size", {400, 400}}}}}}}}}});
  test::TestEngine eng(content.root());
  eng.Boot("U");
  auto* ev = eng.world().eventSystem();
  ASSERT_NE(ev, nullptr);
  eng.Step();
  eng.Press(960, 540);  // centre of a 1920x1080 headless screen
  eng.Step();
  ASSERT_NE(ev->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(ev->currentSelectedGameObject()->tag, "Go_BTN");
  // Lets go first, so that the second Press counts as a new one and not as the same button still
  // held.
  eng.Release();
  eng.Step();
  eng.Press(100, 100);  // empty space clears the selection
  eng.Step();
  EXPECT_EQ(ev->currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace orv
