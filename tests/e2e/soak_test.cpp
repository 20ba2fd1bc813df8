// Random fingers on every scene of the debug menu: taps, holds, swipes of every speed and
// direction, presses on every tagged button. Nothing may crash, trip a sanitizer, get
// stuck where a player could not leave, or keep growing the heap.
//
// ORVELLE_SOAK_FRAMES sets the frames per scene (the short CI run uses the default);
// ORVELLE_SOAK_SEED replays a run. The long run is in README.md.
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/content.h"
#include "engine/raster/font_cache.h"
#include "platform/ui.h"
#include "services/start_up.h"
#include "support/heap_usage.h"
#include "support/test_world.h"

namespace orv {
namespace {

int64_t EnvInt(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

// A finger with no plan; or, once a scene has lasted a while, a player trying to leave:
// letting go, then tapping buttons and swiping now and then.
class RandomFinger {
 public:
  explicit RandomFinger(uint32_t seed) : rng_(seed) {}

  void SetTryingToLeave(bool on) {
    if (on != leaving_) left_ = 0;
    leaving_ = on;
  }

  // The pointer for the next frame.
  PointerState Next(EngineWorld& world) {
    float w = float(world.screen().width()), h = float(world.screen().height());
    if (left_ <= 0) Plan(world, w, h);
    --left_;
    pos_.x = std::clamp(pos_.x + vel_.x, 0.f, w - 1);
    pos_.y = std::clamp(pos_.y + vel_.y, 0.f, h - 1);
    return {held_, pos_};
  }

 private:
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void Plan(EngineWorld& world, float w, float h) {
    vel_ = {0, 0};
    if (leaving_) {
      // Rest long enough for anything that runs by itself (a roll, a fade) to finish.
      const int plans[] = {0, 0, 4, 3};
      return Do(plans[Pick(4)], world, w, h, 60 + Pick(120));
    }
    Do(Pick(5), world, w, h, 1 + Pick(40));
  }

  void Do(int plan, EngineWorld& world, float w, float h, int rest) {
    switch (plan) {
      case 0:  // rest
        held_ = false;
        left_ = rest;
        break;
      case 1:  // tap
        pos_ = {Uniform(0, w), Uniform(0, h)};
        held_ = true;
        left_ = 1 + Pick(3);
        break;
      case 2:  // hold still
        held_ = true;
        pos_ = {Uniform(0, w), Uniform(0, h)};
        left_ = 5 + Pick(200);
        break;
      case 3: {  // swipe: any direction, 2 to 120 pixels a frame
        held_ = true;
        pos_ = {Uniform(0, w), Uniform(0, h)};
        float angle = Uniform(0, 6.2831853f), speed = Uniform(2, 120);
        vel_ = {std::cos(angle) * speed, std::sin(angle) * speed};
        left_ = 2 + Pick(30);
        break;
      }
      default: {  // a tagged button
        std::vector<Vec2> buttons;
        for (GameObject* o : world.OrderedObjects())
          if (!o->tag.empty() && o->activeInHierarchy() && !o->destroyed())
            if (auto* s = o->GetComponent<Selectable>()) {
              Rect r = s->ScreenRect(world.mainCamera());
              buttons.push_back({r.x + r.w / 2, r.y + r.h / 2});
            }
        held_ = true;
        pos_ = buttons.empty() ? Vec2{Uniform(0, w), Uniform(0, h)} : buttons[size_t(Pick(int(buttons.size())))];
        left_ = 1 + Pick(4);
        break;
      }
    }
  }

  std::mt19937 rng_;
  bool leaving_ = false;
  bool held_ = false;
  Vec2 pos_{}, vel_{};
  int left_ = 0;
};

// One case per debug-menu button, so a long run can spread the scenes over processes.
class Soak : public testing::TestWithParam<const char*> {};

TEST_P(Soak, RandomInputNeverCrashesSticksOrLeaks) {
  const int64_t frames = EnvInt("ORVELLE_SOAK_FRAMES", 2500);
  const uint32_t seed = uint32_t(EnvInt("ORVELLE_SOAK_SEED", 20261222));
  // After a minute in one scene the finger tries to leave; trying, a player gets out of
  // any scene within five minutes (a battle lost by tapping is the slow one).
  const int64_t tryAfter = 60 * 60, stuckLimit = tryAfter + 60 * 60 * 5;
  const char* tag = GetParam();
  std::printf("soak %s: %lld frames, seed %u (ORVELLE_SOAK_SEED=%u replays)\n", tag, (long long)frames, seed, seed);
  EngineOptions o;
  o.seed = seed;
  test::TestEngine eng(test::GameContentDir(), o);
  eng.world().beforeSceneAwake = [](const std::string& scene, const std::vector<GameObject*>& roots) {
    if (scene != "StartUp") return;
    for (GameObject* r : roots)
      if (auto* s = r->GetComponentInChildren<StartUp>()) s->DebugMode = true;
  };
  eng.Boot("StartUp");
  // Sounds render once per process and stay: render them all now, so the heap measured
  // below is the game's own and not a cache filling in.
  for (const std::string& sound : eng.engine().content().SoundNames()) eng.engine().content().Sound(sound);
  eng.Step();
  GameObject* button = eng.world().FindWithTag(tag);
  ASSERT_NE(button, nullptr);
  Rect r = button->GetComponent<Selectable>()->ScreenRect(eng.world().mainCamera());
  eng.Hold(r.x + r.w / 2, r.y + r.h / 2);
  eng.Step(2);
  eng.Release();
  eng.Step(2);
  RandomFinger finger(seed ^ uint32_t(std::hash<std::string>()(tag)));
  size_t scenes = 0, sceneEvents = 0;
  std::string scene, worstScene;
  std::set<std::string> seen;
  bool firstVisit = false;
  bool photographed = false;
  eng.world().traceSink = [&](const nlohmann::json& line) {
    if (line["event"] == "screenshot" && !photographed) {
      // The first picture opens the fonts at the renderer's sizes, kept for the process.
      photographed = firstVisit = true;
      return;
    }
    if (line["event"] != "scene") return;
    ++scenes;
    scene = line.value("name", "");
    firstVisit = seen.insert(scene).second || firstVisit;
  };
  int64_t sinceChange = 0, worstStay = 0;
  // Steady state: from a quarter into the run, and again a while after anything is used
  // for the first time (a scene, a template or clip, a font at a new size), since those
  // are loaded once and kept.
  int64_t baselineAt = frames / 4;
  size_t contentLoaded = eng.engine().content().LoadedCount() + FontsOpened();
  size_t baseline = 0;
  std::string heapSamples;  // the heap and the scene at every eighth of the run
  // A long run goes on (by up to half again) until the heap has had a steady stretch to
  // be judged on.
  const int64_t steadyFrames = 10000;
  const bool judgeHeap = frames >= 20000;
  int64_t f = 0;
  for (; f < frames || (judgeHeap && f - baselineAt < steadyFrames && f < frames + frames / 2); ++f) {
    PointerState p = finger.Next(eng.world());
    if (p.held) eng.Hold(p.position.x, p.position.y);
    else eng.Release();
    eng.Step();
    if (scenes != sceneEvents) {
      sceneEvents = scenes;
      sinceChange = 0;
    } else if (++sinceChange > worstStay) {
      worstStay = sinceChange;
      worstScene = scene;
    }
    finger.SetTryingToLeave(sinceChange > tryAfter);
    if (size_t loaded = eng.engine().content().LoadedCount() + FontsOpened(); loaded != contentLoaded) {
      contentLoaded = loaded;
      firstVisit = true;
    }
    if (firstVisit) baselineAt = std::max(baselineAt, f + 1200);
    firstVisit = false;
    if (f == baselineAt) baseline = test::LiveHeapBytes();
    if (frames >= 8 && f % (frames / 8) == 0)
      heapSamples += " " + std::to_string(test::LiveHeapBytes() / 1024) + " KB in \"" + scene + "\";";
  }
  // The frames of a picture (the share button photographs the battle) keep the renderer's
  // art for a while after; let that go before the heap is read.
  eng.Release();
  eng.Step(700);
  EXPECT_LT(worstStay, stuckLimit) << "\"" << worstScene << "\" held the player for " << worstStay << " frames";
  if (judgeHeap && f - baselineAt >= steadyFrames) {
    size_t heapAtEnd = test::LiveHeapBytes();
    EXPECT_LT(double(heapAtEnd) - double(baseline), 1024.0 * 1024.0)
        << "heap grew over the last " << f - baselineAt << " frames:" << heapSamples;
  } else if (judgeHeap) {
    std::printf("soak %s: first-time loads went on to the end; the heap was not judged\n", tag);
  }
}

INSTANTIATE_TEST_SUITE_P(DebugMenu, Soak,
                         testing::Values("S1_BD", "S1_MAIN", "S1_AD", "S1_LAD", "S2_MAIN", "S3_BD", "S3_MAIN",
                                         "S4_MAIN", "S5_BD", "S5_MAIN", "S5_AD", "S5_LAD", "StaffRoll", "Teabreak",
                                         "Title_BTN"),
                         [](const testing::TestParamInfo<const char*>& scene) { return std::string(scene.param); });

}  // namespace
}  // namespace orv
