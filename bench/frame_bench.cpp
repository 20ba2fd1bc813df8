// Frame costs of the game's busiest moments, headless (the rules only) and rendered at
// 1920x1080 on the software renderer; and the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "battle/battle_main.h"
#include "boot/backends.h"
#include "engine/core/engine.h"
#include "playing_engine.h"
#include "rendered_engine.h"
#include "services/start_up.h"

// Every allocation of the process is counted, so a benchmark can report a frame's.
// These replace the global operators, which GCC cannot see when it pairs new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long long> gAllocations{0};
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using orv::Engine;

orv::BattleMain* Battle(Engine& e) {
  orv::GameObject* o = e.world().Find("BattleMain");
  return o ? o->GetComponent<orv::BattleMain>() : nullptr;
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

// Times frames that land in the wanted moment; the bot moves the game on between them.
template <class F>
void FramesIn(benchmark::State& state, bool rendered, F moment) {
  auto e = orv::bench::PlayingEngine(1920, 1080, rendered);
  long long allocations = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!moment(*e) && !RunUntil(*e, [&] { return moment(*e); })) {
      e = orv::bench::PlayingEngine(1920, 1080, rendered);
      RunUntil(*e, [&] { return moment(*e); });
    }
    long long before = gAllocations.load();
    state.ResumeTiming();
    e->Frame();
    state.PauseTiming();
    allocations += gAllocations.load() - before;
    ++frames;
    state.ResumeTiming();
  }
  state.counters["allocs/frame"] = frames ? double(allocations) / double(frames) : 0;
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
  long long allocations = 0, frames = 0;
  for (auto _ : state) {
    long long before = gAllocations.load();
    e->Frame();
    allocations += gAllocations.load() - before;
    ++frames;
  }
  state.counters["allocs/frame"] = frames ? double(allocations) / double(frames) : 0;
}
BENCHMARK(BM_BattleFrameUntouched)->Unit(benchmark::kMicrosecond);

void BM_BattleFrameDuringSwipe(benchmark::State& s) { FramesIn(s, false, Swiping); }
void BM_BattleFrameDuringRush(benchmark::State& s) { FramesIn(s, false, Rushing); }
void BM_StoryTypingFrame(benchmark::State& s) { FramesIn(s, false, Typing); }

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
