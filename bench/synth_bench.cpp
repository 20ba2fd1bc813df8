// Loading sound as the content loader does: effects are synthesised start to finish
// (the longest is a few seconds); music is a stream, and loading it only reads its
// header for the length, so a run without a sound device never decodes it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/ogg_stream_info.h"
#include "engine/core/synth.h"

namespace {

nlohmann::json LoadDoc(const std::string& name) {
  std::ifstream in(std::string(ORVELLE_SOURCE_CONTENT_DIR) + "/sound/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
}

void BM_SynthesizeEffect(benchmark::State& state, const std::string& name) {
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

BENCHMARK_CAPTURE(BM_SynthesizeEffect, lose, std::string("se_lose"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SynthesizeEffect, rush, std::string("se_rush"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SynthesizeEffect, slap, std::string("se_slap_critical"))->Unit(benchmark::kMicrosecond);

void BM_MusicStreamLength(benchmark::State& state) {
  const std::string file = std::string(ORVELLE_SOURCE_CONTENT_DIR) + "/sound/bgm_battle.ogg";
  orv::OggStreamInfo info;
  std::string error;
  for (auto _ : state) {
    if (!orv::ReadOggStreamInfo(file, info, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(info.frames);
  }
  state.counters["audio_s"] = double(info.frames) / info.rate;
}
BENCHMARK(BM_MusicStreamLength)->Unit(benchmark::kMicrosecond);

}  // namespace
