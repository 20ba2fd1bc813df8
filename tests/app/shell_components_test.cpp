// Sound channels, particles, the loading screen, the fade effect and the frame-rate
// setting, each on a small scene of its own.
#include <gtest/gtest.h>

#include "services/animation_event.h"
#include "services/audio_controllor.h"
#include "services/fade_controllor.h"
#include "services/fade_sc.h"
#include "services/loading_scene.h"
#include "services/particl_controllor.h"
#include "support/test_world.h"

namespace orv {
namespace {

using test::ScratchContent;
using test::TestEngine;

// Runs shell components in small scenes written as JSON into a scratch content folder. A test
// writes its scene, boots a TestEngine on it, calls a component or steps frames, and then reads
// the component's state or the engine's trace. Timing is checked by counting steps, so the
// expected numbers depend on the frame rate: 60 a second in the particle and loading tests, or
// what a FrameRateSetting object in the scene asks for. The name of the scene to load is static in
// LoadingScene and must be set before the boot.
nlohmann::json Camera() { return {{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}}; }

// The samples are silent but not empty. The controllers' clip lists take pointers, so a test keeps
// its clips in named locals while it plays them.
AudioClip Clip(const char* name) {
  AudioClip c;
  c.name = name;
  c.samples.assign(4410, 0);
  return c;
}

// The order of the components matters: source 0 carries the music, sources 1 to 3 the effects, and
// the controller sits at index 4, where a later test erases it.
nlohmann::json AudioObject() {
  return {{"name", "Audio"},
          {"components",
           {{{"type", "AudioSource"}}, {{"type", "AudioSource"}}, {{"type", "AudioSource"}}, {{"type", "AudioSource"}},
            {{"type", "AudioControllor"}}}}};
}

TEST(AudioControllor, EffectsRotateOverSourcesOneToThreeEvenBeforeStart) {
  ScratchContent content;
  content.Scene("S", {Camera(), AudioObject()});
  TestEngine eng(content.root());
  eng.Boot("S");
  auto* ac = eng.world().Find("Audio")->GetComponent<AudioControllor>();
  AudioClip a = Clip("a"), b = Clip("b");
  ac->SE_Clip = {&a};
  ac->BattleSE_Clip = {&a, &a, &a, &b, &b, &b};
  auto sources = eng.world().Find("Audio")->GetComponents<AudioSource>();
  // Not started yet: the first effect still lands on source 1.
  ac->SetSE(0);
  EXPECT_EQ(sources[1]->oneShots, 1);
  ac->SetBattleSE(3);
  ac->SetSE(0);
  // Both kinds of effect share one rotation. SetSE, SetBattleSE, SetSE and SetBattleSE land on
  // sources 1, 2, 3 and 1 again, leaving source 0 without a one-shot and the counter at 2.
  ac->SetBattleSE(5);
  std::vector<int> counts;
  for (auto* s : sources) counts.push_back(s->oneShots);
  EXPECT_EQ(counts, (std::vector<int>{0, 2, 1, 1}));  // 1, 2, 3, 1
  EXPECT_EQ(ac->SeChannel, 2);
}

TEST(AudioControllor, NewMusicReplacesTheLoopingOne) {
  ScratchContent content;
  content.Scene("S", {Camera(), AudioObject()});
  TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step();
  auto* ac = eng.world().Find("Audio")->GetComponent<AudioControllor>();
  AudioClip m0 = Clip("m0"), m1 = Clip("m1");
  ac->BGM_Clip = {&m0, &m1};
  ac->SetBGM(0, true);
  // The second argument is the loop flag. The new clip takes over source 0 and brings its own
  // flag, so the loop set by the previous call must be gone.
  ac->SetBGM(1, false);
  EXPECT_EQ(ac->AudioS[0]->clip, &m1);
  EXPECT_FALSE(ac->AudioS[0]->loop);
  EXPECT_TRUE(ac->AudioS[0]->isPlaying());
  ac->SetBGM(7, true);  // no such clip: logged, nothing changes
  EXPECT_EQ(ac->AudioS[0]->clip, &m1);
  ac->StopBGM();
  EXPECT_FALSE(ac->AudioS[0]->isPlaying());
}

TEST(ParticlControllor, ACopyPlaysForItsTemplatesDuration) {
  ScratchContent content;
  content.Template("Sparks", {{"name", "Sparks"}, {"components", {{{"type", "ParticleSystem"}, {"duration", 2.0}}}}});
  content.Scene("S", {Camera(), {{"name", "ParticleControllor"}, {"components", {{{"type", "ParticlControllor"}, {"Ps", {"Sparks"}}}}}}});
  TestEngine eng(content.root());
  eng.Boot("S");
  eng.world().Find("ParticleControllor")->GetComponent<ParticlControllor>()->SetParticle(0);
  WeakObject copy(eng.world().Find("Sparks(Clone)"));
  ASSERT_TRUE(copy);
  // Two seconds at 60 frames a second are 120 frames: the copy must survive 119 and be gone after
  // one more. WeakObject turns false once its object is destroyed, so it can be tested after the
  // removal, where a plain pointer could not.
  eng.Step(119);
  EXPECT_TRUE(copy);
  EXPECT_FALSE(copy.get()->GetComponent<ParticleSystem>()->particles().empty() &&
               copy.get()->GetComponent<ParticleSystem>()->particles().size() > 1000);
  eng.Step(1);
  EXPECT_FALSE(copy);
}

TEST(AnimationEvent, WithoutASoundObjectItSaysSoOnceAndIgnoresHooks) {
  ScratchContent content;
  content.Scene("S", {Camera(), {{"name", "Actor"}, {"components", {{{"type", "AnimationEvent"}}}}}});
  TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step(3);
  auto* ae = eng.world().Find("Actor")->GetComponent<AnimationEvent>();
  ae->SetSE(0);
  ae->SetPerticle(0);
  // Three frames and two hook calls have run by now, and together they may leave a single message
  // in the trace.
  int missing = 0;
  for (auto& l : eng.trace)
    if (l["event"] == "log" && l["text"] == "AudioContollor\u3000Missing") ++missing;
  EXPECT_EQ(missing, 1);
}

// The sound hooks ask `AdcObj` for its player at every call, so a player pointed at or
// given a sound player after the hooks started is the one heard.
TEST(AnimationEvent, SoundHooksPlayOnTheSoundObjectAsItIsAtTheCall) {
  nlohmann::json first = AudioObject(), second = AudioObject(), bare = AudioObject();
  first["name"] = "First";
  second["name"] = "Second";
  bare["name"] = "Bare";
  // Index 4 is the AudioControllor; the four sources stay, so a controller added later finds them
  // in place.
  bare["components"].erase(4);  // its sound player comes later
  ScratchContent content;
  content.Scene("S", {Camera(), first, second, bare, {{"name", "Actor"}, {"components", {{{"type", "AnimationEvent"}}}}}});
  TestEngine eng(content.root());
  eng.Boot("S");
  auto* ae = eng.world().Find("Actor")->GetComponent<AnimationEvent>();
  ae->AdcObj = eng.world().Find("First");
  eng.Step();  // the hooks start with the first object's player
  AudioClip effect = Clip("effect"), music = Clip("music");
  // Sums over all of the object's sources, so the checks do not depend on which channel the
  // rotation picked.
  auto oneShots = [&](const char* name) {
    int n = 0;
    for (auto* s : eng.world().Find(name)->GetComponents<AudioSource>()) n += s->oneShots;
    return n;
  };
  auto arm = [&](const char* name) {
    auto* ac = eng.world().Find(name)->GetComponent<AudioControllor>();
    ac->SE_Clip = {&effect};
    ac->BGM_Clip = {&music};
    return ac;
  };
  arm("First");
  AudioControllor* secondPlayer = arm("Second");

  ae->AdcObj = eng.world().Find("Second");
  EXPECT_TRUE(ae->OnAnimationEvent("SetSE", 0));
  EXPECT_TRUE(ae->OnAnimationEvent("SetBGMLoop", 0));
  EXPECT_EQ(oneShots("Second"), 1);
  EXPECT_EQ(oneShots("First"), 0);
  EXPECT_EQ(secondPlayer->AudioS[0]->clip, &music);
  EXPECT_TRUE(secondPlayer->AudioS[0]->loop);
  // The call also refreshes the cached player, which pointed at the first object's controller
  // before.
  EXPECT_EQ(ae->AdC, secondPlayer);

  ae->AdcObj = eng.world().Find("Bare");
  ae->SetSE(0);  // no player there yet: nothing plays anywhere
  // The total of 1 is the effect already played on Second; the call on Bare adds nothing.
  EXPECT_EQ(oneShots("First") + oneShots("Second") + oneShots("Bare"), 1);
  eng.world().Find("Bare")->AddComponent<AudioControllor>();
  arm("Bare");
  // No frame runs between adding the controller and these calls, so the hooks must find it at once
  // and it must play before its Start.
  ae->SetBGMNoLoop(0);
  ae->SetSE(0);
  EXPECT_EQ(oneShots("Bare"), 1);
  auto* bareMusic = eng.world().Find("Bare")->GetComponents<AudioSource>()[0];
  EXPECT_EQ(bareMusic->clip, &music);
  EXPECT_FALSE(bareMusic->loop);
}

TEST(LoadingScene, PercentLabelShowsWholePercentsAndSkipsRepeats) {
  ScratchContent content;
  content.Scene("S", {Camera(), {{"name", "Label"}, {"components", {{{"type", "RichText"}}}}}});
  TestEngine eng(content.root());
  eng.Boot("S");
  // A plain local object outside the engine: UpdatePercentText needs no scene or frame, just the
  // label assigned below.
  LoadingScene loading;
  loading.percentTextUI = eng.world().Find("Label")->GetComponent<RichText>();
  struct Case {
    float progress;
    const char* shown;
  } cases[] = {{0.f, "(0%)"}, {0.5f, "(50%)"}, {0.999f, "(99%)"}, {1.f, "(100%)"}};
  for (auto c : cases) {
    // The percentage is cut, not rounded: 0.999 gives 99. The first call must write (0%) too, so a
    // fresh object may not take 0 for a repeat.
    loading.UpdatePercentText(c.progress);
    EXPECT_EQ(loading.percentTextUI->text, c.shown);
  }
  loading.percentTextUI->text = "untouched";
  loading.UpdatePercentText(1.0f);  // same whole percent: the label is left alone
  EXPECT_EQ(loading.percentTextUI->text, "untouched");
}

TEST(LoadingScene, AddsTheBattleSceneAndRemovesItself) {
  ScratchContent content;
  content.Scene("Loading", {Camera(),
                            {{"name", "Label"}, {"components", {{{"type", "RichText"}}}}},
                            {{"name", "Loader"}, {"components", {{{"type", "LoadingScene"}, {"percentTextUI", {{"ref", "Label"}}}}}}}});
  content.Scene("GameMainS2", {Camera(), {{"name", "Battle"}}});
  TestEngine eng(content.root());
  LoadingScene::LoadingSceneName = "GameMainS2";
  eng.Boot("Loading");
  std::vector<std::string> shown;
  for (int i = 0; i < 8 && eng.world().IsSceneLoaded("Loading"); ++i) {
    eng.Step();
    // The label goes away with the Loading scene, so it is looked up again after each step and
    // skipped once it is gone.
    if (GameObject* label = eng.world().Find("Label")) shown.push_back(label->GetComponent<RichText>()->text);
  }
  EXPECT_TRUE(eng.world().IsSceneLoaded("GameMainS2"));
  EXPECT_FALSE(eng.world().IsSceneLoaded("Loading"));
  EXPECT_NE(eng.world().Find("Battle"), nullptr);
  EXPECT_EQ(eng.world().Find("Loader"), nullptr);
  // An intermediate value must have been on the label, not just the start and the end.
  EXPECT_NE(std::find(shown.begin(), shown.end(), "(30%)"), shown.end());
}

// The progress view stays hidden through a load of a few frames (the fade's cover is all
// there is to see) and appears, label and all, once a load has lasted its delay.
TEST(LoadingScene, ShowsItsProgressOnlyWhenTheLoadLastsLongEnough) {
  struct Case {
    int loadsAhead;  // additive loads queued before the battle's: each takes three frames
    bool shown;
  } cases[] = {{0, false}, {12, true}};
  for (const Case& c : cases) {
    ScratchContent content;
    content.Scene("Loading", {Camera(),
                              {{"name", "View"}, {"children", {{{"name", "Label"}, {"components", {{{"type", "RichText"}}}}}}}},
                              {{"name", "Loader"},
                               {"components",
                                {{{"type", "LoadingScene"},
                                  {"percentTextUI", {{"ref", "View/Label"}}},
                                  {"ProgressView", {{"ref", "View"}}},
                                  {"ShowAfterSeconds", 0.25}}}}}});
    content.Scene("GameMainS2", {Camera(), {{"name", "Battle"}}});
    content.Scene("Filler", {{{"name", "Nothing"}}});
    TestEngine eng(content.root());
    LoadingScene::LoadingSceneName = "GameMainS2";
    eng.Boot("Loading");
    // Queued before the first step, so these loads stand ahead of the battle's. Twelve of them at
    // three frames take 36 frames, well past the 15 that make up the delay; with none ahead the
    // load is over before it.
    for (int i = 0; i < c.loadsAhead; ++i) eng.world().LoadSceneAsync("Filler", true);
    GameObject* loader = eng.world().Find("Loader");
    ASSERT_NE(loader, nullptr);
    LoadingScene& scene = *loader->GetComponent<LoadingScene>();
    GameObject* view = scene.ProgressView;
    ASSERT_NE(view, nullptr);
    RichText* label = scene.percentTextUI;
    EXPECT_FALSE(view->activeSelf()) << c.loadsAhead;
    bool everShown = false;
    int frames = 0;
    for (; frames < 90 && eng.world().IsSceneLoaded("Loading"); ++frames) {
      eng.Step();
      // The scene is tested first because the step may have unloaded it together with the view,
      // and then `view` must not be touched.
      if (eng.world().IsSceneLoaded("Loading") && view->activeSelf()) {
        // `frames` goes up after the body, so frames + 1 is the number of steps taken so far.
        everShown = true;
        // Not before its delay (a quarter second at 60 frames a second).
        EXPECT_GE(frames + 1, 15) << c.loadsAhead;
        // The label must already hold its percentage in the first frame that shows the view.
        EXPECT_EQ(label->text.front(), '(') << c.loadsAhead;
      }
    }
    EXPECT_EQ(everShown, c.shown) << c.loadsAhead;
    EXPECT_TRUE(eng.world().IsSceneLoaded("GameMainS2")) << c.loadsAhead;
  }
}

nlohmann::json PuffScene(int fps) {
  return {Camera(),
          {{"name", "Rate"}, {"components", {{{"type", "FrameRateSetting"}, {"FrameRateCount", fps}}}}},
          {{"name", "Puff"}, {"components", {{{"type", "SpriteRenderer"}, {"color", {1, 1, 1, 1}}}, {{"type", "FadeSc"}}}}}};
}

TEST(FadeSc, GrowsAndIsFullyTransparentAfterFifteenFrames) {
  ScratchContent content;
  content.Scene("S", PuffScene(60));
  TestEngine eng(content.root());
  eng.Boot("S");
  GameObject* puff = eng.world().Find("Puff");
  auto* spr = puff->GetComponent<SpriteRenderer>();
  eng.Step(14);
  EXPECT_GT(spr->color.a, 0.f);
  eng.Step(1);
  EXPECT_EQ(spr->color.a, 0.f);
  // The scale grows by 60 a frame from 1, which makes 901 after 15 frames, while z keeps its 1.
  EXPECT_FLOAT_EQ(puff->transform.localScale.x, 1 + 15 * 60.f);
  EXPECT_FLOAT_EQ(puff->transform.localScale.z, 1.f);
}

TEST(FadeSc, IsRemovedAfterSixTenthsOfASecondAtAnyFrameRate) {
  for (int fps : {60, 20, 30}) {
    ScratchContent content;
    content.Scene("S", PuffScene(fps));
    TestEngine eng(content.root());
    eng.Boot("S");
    WeakObject puff(eng.world().Find("Puff"));
    int frames = 0;
    // The limit ends the test if the object is not removed; the longest expected run is 36 frames.
    while (puff && frames < 100) {
      eng.Step();
      ++frames;
    }
    // Gives 36, 12 and 18 frames for 60, 20 and 30 a second. Multiplying before dividing keeps the
    // integer result exact.
    EXPECT_EQ(frames, fps * 6 / 10) << fps;
  }
}

// A one-second fade at sixteen frames a second: at four times its speed each frame is a
// quarter of it, in steps a float holds exactly.
TEST(FadeControllor, PlaysAtFourTimesItsSpeedAndEndsOnlyPastItsLastFrame) {
  ScratchContent content;
  content.Write("anim/clips/reveal.json", R"({"length": 1.0})");
  content.Write("anim/clips/cover.json", R"({"length": 1.0})");
  content.Write("anim/fade.json",
                R"({"default": "reveal", "states": [{"name": "reveal", "clip": "reveal"}, {"name": "cover", "clip": "cover"}]})");
  content.Scene("S", {Camera(),
                      {{"name", "Rate"}, {"components", {{{"type", "FrameRateSetting"}, {"FrameRateCount", 16}}}}},
                      {{"name", "FadeScreen"},
                       {"components",
                        {{{"type", "Animator"}, {"controller", "fade"}, {"speed", 0}},
                         {{"type", "FadeControllor"}, {"aclip", {"reveal", "cover"}}}}}}});
  TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step();
  auto* fade = eng.world().Find("FadeScreen")->GetComponent<FadeControllor>();
  // Code 1 plays cover and code 0 reveal, by their place in aclip. The second pass also shows that
  // SetFade starts over: it begins at 0.25 again although the first ended at 1.5.
  for (int code : {1, 0}) {
    SCOPED_TRACE(code);
    fade->SetFade(code);
    struct Frame {
      float normalized;
      bool ended;
    } frames[] = {{0.25f, false}, {0.5f, false}, {0.75f, false}, {1.f, false}, {1.25f, true}, {1.5f, true}};
    for (const Frame& f : frames) {
      eng.Step();
      EXPECT_EQ(fade->ani->GetCurrentAnimatorStateInfo(0).normalizedTime, f.normalized);
      // At exactly 1 the fade does not count as ended yet; one more quarter takes it past. The
      // normalized time keeps growing beyond 1, as the last two rows expect.
      EXPECT_EQ(fade->GetFadeEnd(), f.ended) << "at " << f.normalized;
    }
  }
}

TEST(FrameRateSetting, LeftUnsetItAsksForTwentyFramesASecond) {
  ScratchContent content;
  content.Scene("S", {Camera(), {{"name", "Rate"}, {"components", {{{"type", "FrameRateSetting"}}}}}});
  TestEngine eng(content.root());
  eng.Boot("S");
  // Read straight after the boot, without a step, so the component must set the rate before the
  // first frame runs.
  EXPECT_EQ(eng.world().screen().targetFrameRate(), 20);
}

}  // namespace
}  // namespace orv
