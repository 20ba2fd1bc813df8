// Random fingers on every scene of the debug menu: taps, holds, swipes of every speed and
// direction, presses on every tagged button. Nothing may crash, trip a sanitizer, get
// stuck where a player could not leave, or keep growing the heap.
//
// ORVELLE_SOAK_FRAMES sets the frames per scene (the short CI run uses the default);
// ORVELLE_SOAK_SEED replays a run. The long run is in README.md.
#include <cstdlib>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "app/start_up.h"
#include "platform/ui.h"
#include "support/heap_usage.h"
#include "support/test_world.h"

namespace orv {
namespace {

int64_t EnvInt(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

// A finger with no plan.
class RandomFinger {
 public:
  explicit RandomFinger(uint32_t seed) : rng_(seed) {}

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
    switch (Pick(5)) {
      case 0:  // rest
        held_ = false;
        left_ = 1 + Pick(40);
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
  bool held_ = false;
  Vec2 pos_{}, vel_{};
  int left_ = 0;
};

const char* kMenuTags[] = {"S1_BD", "S1_MAIN", "S1_AD", "S1_LAD", "S2_MAIN", "S3_BD", "S3_MAIN", "S4_MAIN",
                           "S5_BD", "S5_MAIN", "S5_AD", "S5_LAD", "StaffRoll", "Teabreak", "Title_BTN"};

TEST(Soak, RandomInputOnEveryDebugMenuSceneNeverCrashesSticksOrLeaks) {
  const int64_t frames = EnvInt("ORVELLE_SOAK_FRAMES", 2500);
  const uint32_t seed = uint32_t(EnvInt("ORVELLE_SOAK_SEED", 20261222));
  // A player leaves any scene within this many frames of trying (the continue window,
  // a lost battle and the staff roll are the slow ones).
  const int64_t stuckLimit = 60 * 60 * 5;
  std::printf("soak: %lld frames per scene, seed %u (ORVELLE_SOAK_SEED=%u replays)\n", (long long)frames, seed, seed);
  for (const char* tag : kMenuTags) {
    SCOPED_TRACE(tag);
    EngineOptions o;
    o.seed = seed;
    test::TestEngine eng(test::GameContentDir(), o);
    eng.world().beforeSceneAwake = [](const std::string& scene, const std::vector<GameObject*>& roots) {
      if (scene != "StartUp") return;
      for (GameObject* r : roots)
        if (auto* s = r->GetComponentInChildren<StartUp>()) s->DebugMode = true;
    };
    eng.Boot("StartUp");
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
    eng.world().traceSink = [&scenes](const nlohmann::json& line) {
      if (line["event"] == "scene") ++scenes;
    };
    int64_t sinceChange = 0, worstStay = 0;
    size_t heapAtQuarter = 0;
    for (int64_t f = 0; f < frames; ++f) {
      PointerState p = finger.Next(eng.world());
      if (p.held) eng.Hold(p.position.x, p.position.y);
      else eng.Release();
      eng.Step();
      if (scenes != sceneEvents) {
        sceneEvents = scenes;
        sinceChange = 0;
      } else if (++sinceChange > worstStay) {
        worstStay = sinceChange;
      }
      if (f == frames / 4) heapAtQuarter = test::LiveHeapBytes();
    }
    EXPECT_LT(worstStay, stuckLimit) << "a scene held the player for " << worstStay << " frames";
    if (frames >= 20000) {
      size_t heapAtEnd = test::LiveHeapBytes();
      EXPECT_LT(double(heapAtEnd) - double(heapAtQuarter), 1024.0 * 1024.0) << "heap grew after warm-up";
    }
  }
}

}  // namespace
}  // namespace orv
