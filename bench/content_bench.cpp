// Loading the shipped animation clips, as a run loads them: every clip file once, through
// a fresh Content. Beside it, the same files read through a JSON document, the way every
// clip was read before the plain reader (and the way a file it leaves is still read).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/content.h"

namespace {

const std::vector<std::string>& ClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ORVELLE_SOURCE_CONTENT_DIR) + "/anim/clips"))
      if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    return out;
  }();
  return names;
}

void BM_LoadEveryClip(benchmark::State& state) {
  size_t tracks = 0;
  for (auto _ : state) {
    orv::Content content(ORVELLE_SOURCE_CONTENT_DIR);
    for (const std::string& name : ClipNames()) tracks += content.Clip(name)->tracks.size();
  }
  benchmark::DoNotOptimize(tracks);
  state.counters["files"] = double(ClipNames().size());
}
BENCHMARK(BM_LoadEveryClip)->Unit(benchmark::kMillisecond);

void BM_LoadEveryClipThroughDocuments(benchmark::State& state) {
  size_t tracks = 0;
  for (auto _ : state) {
    orv::Content content(ORVELLE_SOURCE_CONTENT_DIR);
    for (const std::string& name : ClipNames()) {
      std::string rel = "anim/clips/" + name + ".json";
      tracks += content.ParseClip(content.ParseFile(rel), name, content.Path(rel), "").tracks.size();
    }
  }
  benchmark::DoNotOptimize(tracks);
  state.counters["files"] = double(ClipNames().size());
}
BENCHMARK(BM_LoadEveryClipThroughDocuments)->Unit(benchmark::kMillisecond);

}  // namespace
