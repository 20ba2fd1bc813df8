// Frame costs of the game's busiest moments, headless (the rules only) and rendered at
// 1920x1080 on the software renderer; and the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "battle/battle_main.h"
#include "boot/backends.h"
#include "engine/core/engine.h"
#include "playing_engine.h"
#include "rendered_engine.h"
#include "services/start_up.h"
#include "story/demo_script.h"

// Every heap allocation of the process is counted, the C libraries' (FreeType, HarfBuzz,
// SDL) as well as ours: malloc and its kin are replaced here and hand over to glibc's own.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}
static std::atomic<long long> gAllocations{0};
extern "C" {
void* malloc(size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  void* p = __libc_memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace {

using orv::Engine;

orv::BattleMain* Battle(Engine& e) {
  orv::GameObject* o = e.world().Find("BattleMain");
  return o ? o->GetComponent<orv::BattleMain>() : nullptr;
}

orv::DemoScript* Story(Engine& e) {
  orv::GameObject* o = e.world().IsSceneLoaded("DemoMain") ? e.world().Find("Controller") : nullptr;
  return o ? o->GetComponent<orv::DemoScript>() : nullptr;
}

// Runs frames until `ready` holds (or gives up after a long while).
template <class F>
bool RunUntil(Engine& e, F ready, int limit = 20000) {
  for (int i = 0; i < limit; ++i) {
    if (ready()) return true;
    e.Frame();
  }
  return false;
}

bool Swiping(Engine& e) {
  auto* bm = Battle(e);
  return bm && bm->StageStatus == orv::STAGE_STATUS::PLAYER_TURN && bm->PlayerStatus == orv::P_TURN::PLAYER_SYIPE;
}
bool Rushing(Engine& e) {
  auto* bm = Battle(e);
  return bm && bm->piyo_flg;
}
bool Typing(Engine& e) { return e.world().IsSceneLoaded("DemoMain") && e.world().frame() % 7 == 0; }

// Set when a steady frame allocated, so the process ends with a failure (bench/run.sh
// reports it) besides the benchmark's own line.
bool gSteadyFrameAllocated = false;

// The heap allocations of the timed frames, steady ones apart from the rare frames that
// load a scene (and the frame after, where the new scene's objects start) or turn a story
// page: those read their files and build their objects and are reported on their own.
// A steady frame that allocates fails the benchmark.
class FrameAllocations {
 public:
  explicit FrameAllocations(Engine& e) { Watch(e); }
  // Scene loads are seen through the world's hook, kept by a new engine too.
  void Watch(Engine& e) {
    auto& w = e.world();
    auto previous = w.onSceneLoaded;
    w.onSceneLoaded = [this, previous, &w](const std::string& scene) {
      if (previous) previous(scene);
      loadFrame_ = w.frame();
    };
  }
  // Frames one frame of `e`, counting what it allocates.
  void Frame(Engine& e, benchmark::State& state, bool timed) {
    const orv::DemoScript* story = Story(e);
    const bool pageWaiting = story && story->ScriptStatus == orv::DemoScript::kPageEnd;
    const int64_t frame = e.world().frame() + 1;
    const long long before = gAllocations.load();
    if (timed) state.ResumeTiming();
    e.Frame();
    if (timed) state.PauseTiming();
    const long long n = gAllocations.load() - before;
    const bool pageTurned = pageWaiting && story == Story(e) && story->ScriptStatus != orv::DemoScript::kPageEnd;
    if (loadFrame_ == frame - 1 || loadFrame_ == frame || pageTurned) {
      ++otherFrames_;
      otherAllocations_ += n;
    } else {
      ++steadyFrames_;
      steadyAllocations_ += n;
      if (n > worst_) {
        worst_ = n;
        worstFrame_ = frame;
      }
    }
  }
  void Report(benchmark::State& state) const {
    state.counters["allocs/frame"] = steadyFrames_ ? double(steadyAllocations_) / double(steadyFrames_) : 0;
    state.counters["loading frames"] = double(otherFrames_);
    state.counters["allocs/loading frame"] = otherFrames_ ? double(otherAllocations_) / double(otherFrames_) : 0;
    if (steadyAllocations_ > 0) {
      gSteadyFrameAllocated = true;
      state.SetLabel("FAILED: steady frames allocate (" + std::to_string(worst_) + " times in frame " +
                     std::to_string(worstFrame_) + ")");
    }
  }

 private:
  int64_t loadFrame_ = -1;  // the last frame that loaded a scene
  long long steadyFrames_ = 0, steadyAllocations_ = 0, otherFrames_ = 0, otherAllocations_ = 0;
  long long worst_ = 0;
  int64_t worstFrame_ = 0;
};

// Times frames that land in the wanted moment; the bot moves the game on between them.
template <class F>
void FramesIn(benchmark::State& state, bool rendered, F moment, bool checkAllocations) {
  auto e = orv::bench::PlayingEngine(1920, 1080, rendered);
  FrameAllocations allocations(*e);
  for (auto _ : state) {
    state.PauseTiming();
    if (!moment(*e) && !RunUntil(*e, [&] { return moment(*e); })) {
      e = orv::bench::PlayingEngine(1920, 1080, rendered);
      allocations.Watch(*e);
      RunUntil(*e, [&] { return moment(*e); });
    }
    allocations.Frame(*e, state, true);
    state.ResumeTiming();
  }
  if (checkAllocations) allocations.Report(state);
}

// A battle left alone (no finger): what the battle's own machinery allocates.
void BM_BattleFrameUntouched(benchmark::State& state) {
  orv::RegisterGameComponents();
  orv::ResetGameStatics();
  orv::EngineOptions o;
  o.headless = true;
  o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
  o.firstScene = "GameMainS1";
  std::string error;
  auto boot = CreateEngine(o, error);
  if (!boot) throw std::runtime_error(error);
  // The battle needs the boot's persistent objects: boot, then jump.
  orv::EngineOptions b = o;
  b.firstScene = "StartUp";
  auto e = CreateEngine(b, error);
  e->Boot();
  e->world().LoadScene("GameMainS1");
  for (int i = 0; i < 120; ++i) e->Frame();
  FrameAllocations allocations(*e);
  for (auto _ : state) allocations.Frame(*e, state, false);
  allocations.Report(state);
}
BENCHMARK(BM_BattleFrameUntouched)->Unit(benchmark::kMicrosecond);

void BM_BattleFrameDuringSwipe(benchmark::State& s) { FramesIn(s, false, Swiping, true); }
void BM_BattleFrameDuringRush(benchmark::State& s) { FramesIn(s, false, Rushing, true); }
void BM_StoryTypingFrame(benchmark::State& s) { FramesIn(s, false, Typing, true); }

// Rendered frames of the moment at 1920x1080. The game is moved on to the moment without
// drawing (on the headless clock, so in milliseconds), then one frame of it is drawn
// untimed, as the frame before it would have been: the caches hold what it shows. Only
// the drawn frames of the moment are timed.
template <class F>
void RenderedFramesIn(benchmark::State& state, F moment) {
  auto r = std::make_unique<orv::bench::RenderedEngine>(1920, 1080);
  long long allocations = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (!(r->drawing() && moment(r->engine()))) {
      if (!moment(r->engine())) {
        r->SetDrawing(false);
        if (!RunUntil(r->engine(), [&] { return moment(r->engine()); })) {
          r.reset();
          r = std::make_unique<orv::bench::RenderedEngine>(1920, 1080);
          continue;
        }
      }
      r->SetDrawing(true);
      r->engine().Frame();
    }
    long long before = gAllocations.load();
    state.ResumeTiming();
    r->engine().Frame();
    state.PauseTiming();
    allocations += gAllocations.load() - before;
    ++frames;
    state.ResumeTiming();
  }
  state.counters["allocs/frame"] = frames ? double(allocations) / double(frames) : 0;
}
void BM_RenderedBattleFrame1080p(benchmark::State& s) { RenderedFramesIn(s, Swiping); }
void BM_RenderedRushFrame1080p(benchmark::State& s) { RenderedFramesIn(s, Rushing); }

BENCHMARK(BM_BattleFrameDuringSwipe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrameDuringRush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryTypingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderedBattleFrame1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderedRushFrame1080p)->Unit(benchmark::kMillisecond);

}  // namespace

namespace orv::bench {
bool SteadyFrameAllocated() { return gSteadyFrameAllocated; }
}  // namespace orv::bench
