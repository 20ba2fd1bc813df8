// Rendering the authored music, start to finish, as the content loader does: the
// longest pieces are about a minute, and each must render in well under 100 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/synth.h"

namespace {

nlohmann::json LoadDoc(const std::string& name) {
  std::ifstream in(std::string(ORVELLE_SOURCE_CONTENT_DIR) + "/sound/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
}

void BM_SynthesizeMusic(benchmark::State& state, const std::string& name) {
  const nlohmann::json doc = LoadDoc(name);
  orv::AudioClip clip;
  std::string error;
  for (auto _ : state) {
    if (!orv::SynthesizeClip(doc, clip, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(clip.samples.data());
  }
  // audio_s: length of the piece; x_realtime: seconds of audio rendered per second.
  state.counters["audio_s"] = clip.length();
  state.counters["x_realtime"] =
      benchmark::Counter(clip.length(), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(BM_SynthesizeMusic, staffroll, std::string("bgm_staffroll"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeMusic, battle, std::string("bgm_battle"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeMusic, title, std::string("bgm_title"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeMusic, slap, std::string("se_slap_critical"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
