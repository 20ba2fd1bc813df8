// One headless frame of the boot scene and of the title, on the shipped content.
#include <benchmark/benchmark.h>

#include "app/game_components.h"
#include "boot/backends.h"
#include "engine/core/engine.h"

namespace {

std::unique_ptr<orv::Engine> MakeEngine() {
  orv::RegisterGameComponents();
  orv::ResetGameStatics();
  orv::EngineOptions o;
  o.headless = true;
  o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
  o.lang = "en";
  std::string error;
  auto e = orv::CreateEngine(o, error);
  if (!e) throw std::runtime_error(error);
  e->Boot();
  return e;
}

void BM_HeadlessFrameBoot(benchmark::State& state) {
  auto e = MakeEngine();
  e->Frame();  // first frame starts every component
  for (auto _ : state) {
    e->Frame();
    // Stay inside the boot logo: start a fresh boot before the title loads.
    if (e->world().frame() > 120) {
      state.PauseTiming();
      e = MakeEngine();
      e->Frame();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_HeadlessFrameBoot);

void BM_HeadlessFrameTitle(benchmark::State& state) {
  auto e = MakeEngine();
  while (!e->world().IsSceneLoaded("TitleScene")) e->Frame();
  for (int i = 0; i < 10; ++i) e->Frame();
  for (auto _ : state) e->Frame();
}
BENCHMARK(BM_HeadlessFrameTitle);

}  // namespace
