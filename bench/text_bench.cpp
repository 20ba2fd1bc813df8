// Text with the shared TTF faces: what layout pays to measure a line (at one size, and
// when labels of several sizes take turns on one face), what drawing a line costs, and
// what the start-up font check costs per font.
#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/raster/font_cache.h"

namespace {

const char* kFiles[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                        "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                        "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
                        "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"};

// What a typewriter label measures: every prefix of its lines, in two scripts.
const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    const std::string texts[] = {"ひとさしゆびで、はたいて、はたいて、はたきまくれ！",
                                 "One finger, one slap: swipe fast and the hand lands harder."};
    std::vector<std::string> out;
    for (const std::string& t : texts)
      for (size_t i = 1; i <= t.size(); ++i)
        if (i == t.size() || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) out.push_back(t.substr(0, i));
    return out;
  }();
  return lines;
}

// Arg: how many sizes take turns on the face (1: one label; 3: a title, a body and a
// button measured in one layout pass).
void BM_MeasureLine(benchmark::State& state) {
  auto metrics = orv::MakeTtfTextMetrics();
  const orv::FontAsset font{"SansJP", kFiles[0], 0};
  const float sizes[] = {28, 20, 40};
  const size_t turns = size_t(state.range(0));
  const auto& lines = Lines();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(metrics->Width(&font, sizes[i % turns], lines[i % lines.size()]));
    ++i;
  }
}
BENCHMARK(BM_MeasureLine)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// Lines never measured before (what a typewriter label asks each time it grows), with
// one size or three taking turns.
void BM_MeasureNewLine(benchmark::State& state) {
  auto metrics = orv::MakeTtfTextMetrics();
  const orv::FontAsset font{"SansJP", kFiles[0], 0};
  const float sizes[] = {28, 20, 40};
  const size_t turns = size_t(state.range(0));
  // More lines than the measured-width cache holds, so each comes back already forgotten.
  std::vector<std::string> fresh;
  for (size_t n = 0; n < 20000; ++n) fresh.push_back(std::to_string(n) + Lines()[n % Lines().size()]);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(metrics->Width(&font, sizes[i % turns], fresh[i % fresh.size()]));
    ++i;
  }
}
BENCHMARK(BM_MeasureNewLine)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_DrawTextLine(benchmark::State& state) {
  const auto& lines = Lines();
  size_t i = 0;
  for (auto _ : state) {
    TTF_Font* f = orv::SharedFont(kFiles[0], 0, 28);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines[i++ % lines.size()].c_str(), SDL_Color{255, 255, 255, 255});
    benchmark::DoNotOptimize(s);
    SDL_FreeSurface(s);
  }
}
BENCHMARK(BM_DrawTextLine)->Unit(benchmark::kMicrosecond);

// The 16 CJK faces of fonts.json (four collections, four languages each), checked as the
// start-up does (Arg 0: headers only) and as --check-content does (Arg 1: opened).
void BM_CheckSixteenFonts(benchmark::State& state) {
  const orv::FontCheck depth = state.range(0) ? orv::FontCheck::Open : orv::FontCheck::Header;
  for (auto _ : state)
    for (const char* file : kFiles)
      for (int face = 0; face < 4; ++face) {
        std::string error;
        if (!orv::CheckFontFile(orv::FontAsset{"f", file, face}, error, depth)) state.SkipWithError(error.c_str());
      }
}
BENCHMARK(BM_CheckSixteenFonts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
