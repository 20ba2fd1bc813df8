// The story scenes' flow on the game's content: which story plays for which arrival, the
// continue window, the tea break and its ad, the skip button, and the scene each leaves to.
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "services/animation_event.h"
#include "services/loading_scene.h"
#include "story/zurode_main.h"
#include "story_rig.h"

namespace orv {
namespace {

using test::StoryRig;

// Taps through the pages (each tap shows the rest of a page or turns it) until the story
// has ended.
void FinishStory(StoryRig& rig) {
  DemoScript& dm = rig.story();
  for (int i = 0; i < 2000 && dm.ScriptOn; ++i) {
    rig.eng.Step();
    if (dm.ScriptOn && dm.ScriptStatus != DemoScript::kTyping) rig.PressNothing();
  }
  ASSERT_FALSE(dm.ScriptOn);
  ASSERT_EQ(dm.DemoEndStatus, 1);
}

TEST(StoryFlow, AfterTheThirdStageItPlaysTheFourthStoryAndLeavesThroughLoading) {
  StoryRig rig;
  rig.Enter("DemoMain", 1, 2);
  rig.eng.Step();
  DemoScript& dm = rig.story();
  EXPECT_EQ(rig.pv().StageCount, 3);
  EXPECT_EQ(rig.pv().DemoNo, 0);
  EXPECT_EQ(dm.ScriptID, "st4_1");
  ASSERT_NE(dm.AGo, nullptr);
  EXPECT_EQ(dm.AGo->name, "DemoStage4(Clone)");
  EXPECT_TRUE(dm.NextBtn->activeSelf());
  rig.RunUntilRunning();
  FinishStory(rig);
  EXPECT_EQ(dm.ScriptID, "st4_4");
  rig.PressNothing();
  ASSERT_TRUE(rig.StepUntilScene("Loading"));
  EXPECT_EQ(LoadingScene::LoadingSceneName, "GameMainS4");
  EXPECT_TRUE(rig.StepUntilScene("GameMainS4"));
}

// The next-page mark is drawn exactly while a tap anywhere moves the story on: never
// while the fade runs or a page is typing, at every typed-out page, and after the story
// only where a tap leaves (the continue screen and the tea break wait for their buttons).
TEST(StoryFlow, TheNextMarkShowsOnlyWhileATapMovesTheStoryOn) {
  struct Case {
    const char* scene;
    int demoNo, stage;
    bool turnsPages;  // the story has pages that wait for a tap
    bool afterStory;  // drawn once the story has ended
  } cases[] = {
      {"DemoMain", 0, 0, true, true},
      {"DemoMainContinue", 2, 0, false, false},
      {"DemoMainTeaBreak", 3, 1, false, false},
  };
  for (const Case& c : cases) {
    StoryRig rig;
    rig.Enter(c.scene, c.demoNo, c.stage);
    DemoScript& dm = rig.story();
    ASSERT_NE(dm.NextBtn, nullptr) << c.scene;
    auto* mark = dm.NextBtn->GetComponent<SpriteRenderer>();
    ASSERT_NE(mark, nullptr) << c.scene;
    auto drawn = [&] { return dm.NextBtn->activeInHierarchy() && mark->enabled; };
    int typingFrames = 0, waitingFrames = 0;
    for (int i = 0; i < 3000 && (dm.ScriptOn || dm.FadeStatus != DemoScript::kRunning); ++i) {
      rig.eng.Step();
      const bool waiting = dm.FadeStatus == DemoScript::kRunning &&
                           (dm.ScriptOn ? dm.ScriptStatus == DemoScript::kPageEnd : c.afterStory);
      EXPECT_EQ(drawn(), waiting) << c.scene << " frame " << i << " status " << dm.ScriptStatus << " fade "
                                  << dm.FadeStatus;
      (waiting ? waitingFrames : typingFrames) += dm.ScriptOn ? 1 : 0;
      if (dm.ScriptOn && dm.ScriptStatus != DemoScript::kTyping && i % 7 == 0) rig.PressNothing();
    }
    ASSERT_FALSE(dm.ScriptOn) << c.scene;
    EXPECT_GT(typingFrames, 0) << c.scene;
    EXPECT_EQ(waitingFrames > 0, c.turnsPages) << c.scene;
    rig.eng.Step();
    EXPECT_EQ(drawn(), c.afterStory) << c.scene << " after the story";
  }
}

TEST(StoryFlow, TheContinueButtonCountsUntilTenSecondsAndEndAlways) {
  struct Case {
    float clock;  // ContinueTime before the frame of the press
    const char* press;
    const char* leavesTo;  // null: stays
  } cases[] = {
      {9.9f, "ContinueBtn", "Loading"},
      {10.0f, "ContinueBtn", nullptr},
      {10.0f, "EndBtn", "StartUp"},
      {9.9f, "EndBtn", "StartUp"},
  };
  for (const Case& c : cases) {
    StoryRig rig;
    rig.Enter("DemoMainContinue", 2, 0);
    rig.RunUntilRunning();
    DemoScript& dm = rig.story();
    const Vec2 at = rig.ScreenPoint(rig.world().Find(c.press));
    dm.ContinueTime = c.clock;
    rig.PressFrame(at);
    EXPECT_EQ(dm.ContinueBtn->activeSelf(), c.clock < 10.0f) << c.clock << " " << c.press;
    if (c.leavesTo) {
      EXPECT_EQ(dm.FadeStatus, DemoScript::kFadingOut) << c.clock << " " << c.press;
      EXPECT_TRUE(rig.StepUntilScene(c.leavesTo)) << c.clock << " " << c.press;
      if (std::string(c.leavesTo) == "Loading") {
        EXPECT_EQ(LoadingScene::LoadingSceneName, "GameMainS1");
      }
    } else {
      rig.eng.Step(60);
      EXPECT_EQ(rig.LastScene(), "DemoMainContinue");
      EXPECT_EQ(dm.FadeStatus, DemoScript::kRunning);
    }
  }
}

TEST(StoryFlow, AfterTheContinueStoryATapBesideTheButtonsDoesNothing) {
  StoryRig rig;
  rig.Enter("DemoMainContinue", 2, 3);
  rig.RunUntilRunning();
  EXPECT_EQ(rig.story().ScriptID, "con4");
  FinishStory(rig);
  rig.PressNothing();
  rig.eng.Step(60);
  EXPECT_EQ(rig.LastScene(), "DemoMainContinue");
  EXPECT_EQ(rig.story().FadeStatus, DemoScript::kRunning);
}

TEST(StoryFlow, TheTeaBreakLeavesOnlyByItsEndButtonForTheThirdStory) {
  StoryRig rig;
  rig.Enter("DemoMainTeaBreak", 3, 1);
  rig.RunUntilRunning();
  ASSERT_NE(Zurode_Main::instance, nullptr);
  HouseAdView* ad = Zurode_Main::instance->native;
  ASSERT_NE(ad, nullptr);
  EXPECT_TRUE(ad->shown());
  EXPECT_TRUE(ad->loaded());
  // Before the story's end even the End button does nothing.
  rig.PressObject("EndBtn");
  EXPECT_EQ(rig.story().FadeStatus, DemoScript::kRunning);
  FinishStory(rig);
  rig.PressNothing();
  rig.eng.Step(60);
  EXPECT_EQ(rig.story().FadeStatus, DemoScript::kRunning);
  EXPECT_EQ(rig.LastScene(), "DemoMainTeaBreak");

  const int loads = ad->loadCount();
  rig.PressObject("EndBtn");
  ASSERT_TRUE(rig.StepUntilScene("DemoMain"));
  EXPECT_FALSE(ad->shown());                // hidden when the fade-out ended
  EXPECT_EQ(ad->loadCount(), loads + 1);    // and a fresh ad requested
  rig.eng.Step();
  EXPECT_EQ(rig.pv().StageCount, 2);
  EXPECT_EQ(rig.pv().DemoNo, 0);
  EXPECT_EQ(rig.story().ScriptID, "st3_1");
}

TEST(StoryFlow, TheIllustrationsSoundsPlayOnTheScenesSoundPlayer) {
  StoryRig rig;
  rig.Enter("DemoMain", 0, 1);
  rig.RunUntilRunning();
  DemoScript& dm = rig.story();
  ASSERT_NE(dm.Aev, nullptr);
  EXPECT_EQ(dm.Aev->AdcObj, dm.AudioObj);
  auto sources = dm.AudioObj->GetComponents<AudioSource>();
  ASSERT_GE(sources.size(), 2u);
  const int before = sources[1]->oneShots;
  dm.enabled = false;  // no page of its own plays a state meanwhile
  dm.ani->Play("Scene26", 0, 0);  // the elder sister's slap
  rig.eng.Step(6);
  EXPECT_EQ(sources[1]->oneShots, before + 1);
}

// The skip button takes the first tap on it wherever the tap lands: in the fade-in, on a
// typing frame or in a pause.
TEST(StoryFlow, TheSkipButtonTakesTheFirstTapOnIt) {
  struct Case {
    const char* when;
    int framesAfterEntering;
  } cases[] = {{"fading in", 3}, {"typing", 0}, {"pausing", 1}};
  for (const Case& c : cases) {
    StoryRig rig;
    rig.Enter("DemoMain", 0, 0);
    DemoScript& dm = rig.story();
    if (std::string(c.when) == "fading in") {
      rig.eng.Step(c.framesAfterEntering);
      ASSERT_EQ(dm.FadeStatus, DemoScript::kFadingIn);
    } else {
      rig.RunUntilRunning();
      rig.eng.Step(c.framesAfterEntering);
      ASSERT_EQ(dm.ScriptStatus, std::string(c.when) == "typing" ? DemoScript::kTyping : DemoScript::kPausing);
    }
    rig.PressObject("ExitButton");
    EXPECT_TRUE(rig.StepUntilScene("Loading", 80)) << c.when;
    EXPECT_EQ(LoadingScene::LoadingSceneName, "GameMainS1") << c.when;
  }
}

// Once the continue screen's or the tea break's story has ended nothing reads the skip
// button, so it goes; where any tap leaves, it stays.
TEST(StoryFlow, TheSkipButtonGoesWhereTheEndedStoryWouldIgnoreIt) {
  struct Case {
    const char* scene;
    int demoNo, stage;
    bool skipStays;
  } cases[] = {
      {"DemoMainContinue", 2, 0, false},
      {"DemoMainTeaBreak", 3, 1, false},
      {"DemoMain", 0, 0, true},
  };
  for (const Case& c : cases) {
    StoryRig rig;
    rig.Enter(c.scene, c.demoNo, c.stage);
    rig.RunUntilRunning();
    GameObject* skip = rig.world().Find("ExitButton");
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(skip->activeSelf()) << c.scene;
    FinishStory(rig);
    rig.eng.Step();
    EXPECT_EQ(skip->activeSelf(), c.skipStays) << c.scene;
  }
}

TEST(StoryFlow, SkippingTheLastWinStoryLoadsTheStaffRollWithoutAFade) {
  StoryRig rig;
  rig.Enter("DemoMain", 1, 4);
  rig.RunUntilRunning();
  DemoScript& dm = rig.story();
  EXPECT_EQ(dm.ScriptID, "ending");
  EXPECT_FALSE(dm.NextBtn->activeSelf());
  rig.eng.Step(2);  // typing, then a pause
  ASSERT_EQ(dm.ScriptStatus, DemoScript::kPausing);
  rig.PressObject("ExitButton");
  EXPECT_EQ(dm.ScriptStatus, DemoScript::kSkip);
  rig.eng.Step();
  EXPECT_EQ(rig.LastScene(), "StaffRoll");
  EXPECT_EQ(rig.pv().StageCount, 5);
  Animator* fade = StartUp::FSc->GetComponent<Animator>();
  EXPECT_EQ(fade->GetCurrentAnimatorStateInfo(0).name, "fade_in");  // no fade-out was asked for
}

}  // namespace
}  // namespace orv
