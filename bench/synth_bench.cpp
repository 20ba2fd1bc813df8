// Loading sound as the content loader does: effects are synthesised start to finish
// (the longest is a few seconds) where they are heard, and only measured headless; music
// is a stream, and loading it only reads its header for the length, so a run without a
// sound device never decodes it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Every shipped effect, as a window's loads render them between them (a scene renders
// the ones it names), and the same measured for their lengths only, as a headless run does.
std::vector<nlohmann::json> EveryEffect() {
  std::vector<nlohmann::json> docs;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVELLE_SOURCE_CONTENT_DIR) + "/sound"))
    if (entry.path().extension() == ".json") docs.push_back(LoadDoc(entry.path().stem().string()));
  return docs;
}

void BM_EveryEffect(benchmark::State& state, bool render) {
  const std::vector<nlohmann::json> docs = EveryEffect();
  orv::AudioClip clip;
  std::string error;
  for (auto _ : state)
    for (const nlohmann::json& doc : docs) {
      if (!(render ? orv::SynthesizeClip(doc, clip, error) : orv::MeasureClip(doc, clip, error))) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(clip.frames);
    }
  state.counters["clips"] = double(docs.size());
}
BENCHMARK_CAPTURE(BM_EveryEffect, synthesised, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EveryEffect, measured, false)->Unit(benchmark::kMicrosecond);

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
