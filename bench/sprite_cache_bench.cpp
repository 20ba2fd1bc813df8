// The sprite and text caches over a whole game: every frame of an autoplay run drawn by
// our compositor at 1280x720, counting the pictures it makes. A sprite (or line) made again
// within two seconds while the same scenes stay loaded means the cache is too small for
// what a scene draws: the benchmark fails on it. Also reports the largest art one frame
// and one scene visit draw, next to the cache's budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "boot/backends.h"
#include "engine/core/engine.h"
#include "engine/raster/compositor.h"
#include "engine/raster/rasteriser.h"
#include "playing_engine.h"
#include "services/start_up.h"

namespace {

constexpr int kW = 1280, kH = 720;
// A picture made again this soon after it was made, with the same scenes loaded, fell out
// of the cache while it was still being drawn: the cache thrashes in steady play. One
// made again later (a story's background coming back pages after) is the cache working.
constexpr int64_t kSteadyFrames = 120;

void BM_SpriteCacheWholeRun(benchmark::State& state) {
  for (auto _ : state) {
    auto e = orv::bench::PlayingEngine(kW, kH, false);

    orv::Compositor compositor(ORVELLE_SOURCE_CONTENT_DIR);
    std::vector<uint32_t> pixels(size_t(kW) * kH);
    // Per visit (the same set of scenes loaded): the sprites made and their bytes.
    std::map<std::string, int64_t> madeThisVisit;  // the frame each was last made
    std::map<std::string, size_t> drawnThisVisit;
    size_t made = 0, madeAgainSoon = 0, madeAgainLater = 0, largestVisit = 0, largestFrame = 0;
    std::string largestVisitName, largestFrameName, firstAgain;
    std::vector<std::string> scenes;
    compositor.onSpriteRasterised = [&](const std::string& key, size_t bytes) {
      ++made;
      drawnThisVisit[key] = bytes;
      const int64_t frame = e->world().frame();
      auto [it, first] = madeThisVisit.emplace(key, frame);
      if (!first) {
        if (frame - it->second <= kSteadyFrames) {
          if (!madeAgainSoon++) firstAgain = key;
        } else {
          ++madeAgainLater;
        }
        it->second = frame;
      }
    };
    // Text lines: the same test on their own cache (typing makes a new line each letter;
    // a line made again soon after is one that fell out while on screen).
    std::map<std::string, int64_t> linesThisVisit;
    size_t linesMade = 0, linesAgainSoon = 0;
    std::string firstLineAgain;
    compositor.onTextRasterised = [&](const std::string& key, size_t) {
      ++linesMade;
      const int64_t frame = e->world().frame();
      auto [it, first] = linesThisVisit.emplace(key, frame);
      if (!first && frame - it->second <= kSteadyFrames && !linesAgainSoon++) firstLineAgain = key;
      it->second = frame;
    };
    int startUps = 0;
    bool inStartUp = false;
    orv::DrawList list;
    for (int frame = 0; frame < 20000; ++frame) {
      std::vector<std::string> now = e->world().LoadedSceneNames();
      std::sort(now.begin(), now.end());
      if (now != scenes) {
        size_t bytes = 0;
        for (const auto& [key, b] : drawnThisVisit) bytes += b;
        if (bytes > largestVisit) {
          largestVisit = bytes;
          largestVisitName.clear();
          for (const std::string& s : scenes) largestVisitName += s + " ";
        }
        madeThisVisit.clear();
        linesThisVisit.clear();
        drawnThisVisit.clear();
        scenes = now;
        bool startUp = now.size() == 1 && now[0] == "StartUp";
        if (startUp && !inStartUp && ++startUps == 2) break;  // the run came round to the boot
        inStartUp = startUp;
      }
      list.items.clear();
      e->world().BuildDrawList(list);
      // This frame's own art: every distinct picture it draws, at 4 bytes a pixel.
      std::set<std::string> inFrame;
      size_t frameBytes = 0;
      for (const orv::DrawItem& item : list.items) {
        const orv::SpriteItem* sp = std::get_if<orv::SpriteItem>(&item);
        const orv::TrianglesItem* tr = std::get_if<orv::TrianglesItem>(&item);
        const std::string* image = sp ? &sp->image : tr ? &tr->image : nullptr;
        if (!image || image->empty()) continue;
        int w = sp ? sp->rasterW : tr->rasterW, h = sp ? sp->rasterH : tr->rasterH;
        if (inFrame.insert(*image + ' ' + std::to_string(w) + 'x' + std::to_string(h)).second)
          frameBytes += size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4;
      }
      if (frameBytes > largestFrame) {
        largestFrame = frameBytes;
        largestFrameName.clear();
        for (const std::string& s : scenes) largestFrameName += s + " ";
      }
      compositor.Draw(list, pixels.data(), kW, kH, kW, kW, kH);
      e->Frame();
    }
    state.counters["sprites made"] = double(made);
    state.counters["made again soon"] = double(madeAgainSoon);
    state.counters["made again later"] = double(madeAgainLater);
    state.counters["largest frame MB"] = double(largestFrame) / double(1 << 20);
    state.counters["largest visit MB"] = double(largestVisit) / double(1 << 20);
    state.counters["lines made"] = double(linesMade);
    state.counters["lines made again soon"] = double(linesAgainSoon);
    state.counters["cache budget MB"] = double(orv::SpriteBudget(kW, kH)) / double(1 << 20);
    std::printf("largest art of one frame: %s(%.1f MB)\n", largestFrameName.c_str(), double(largestFrame) / (1 << 20));
    std::printf("largest art of one visit: %s(%.1f MB)\n", largestVisitName.c_str(), double(largestVisit) / (1 << 20));
    std::string why;
    if (madeAgainSoon)
      why = std::to_string(madeAgainSoon) + " sprites made again within 2 s in one scene visit, first " + firstAgain;
    else if (linesAgainSoon)
      why = std::to_string(linesAgainSoon) + " text lines made again within 2 s in one scene visit, first " + firstLineAgain;
    if (!why.empty()) state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_SpriteCacheWholeRun)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
