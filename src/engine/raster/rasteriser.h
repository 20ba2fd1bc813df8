#pragma once
// What every drawer shares: sprites (an SVG rasterised at the size it is drawn at, other
// pictures as they are) and text lines rasterised into SDL surfaces, the keys their
// caches keep them under, and how big those caches may grow.
#include <cstddef>
#include <set>
#include <string>

#include "engine/backend.h"

struct SDL_Surface;

namespace orv {

// Sprites are few and costly to rasterise; text lines are many and cheap.
// Sprite pictures are kept for six screens' worth of the output's pixels. The busiest
// frame of the game (the story's ending, every guest at the table) draws just over four;
// six keep everything a scene draws in steady play (bench/sprite_cache_bench.cpp counts
// the pictures made), and a scene change makes the next scene's art once.
constexpr size_t kSpriteEntries = 1024, kSpriteScreens = 6;
// Text lines are kept for two screens' worth of pixels: what one screen shows and the page
// before it; a line evicted and drawn again costs microseconds.
constexpr size_t kTextEntries = 512, kTextScreens = 2, kTextBytes = kTextScreens * 1280 * 720 * 4;

// The sprite and text caches' byte budgets for an output of outW x outH pixels.
size_t SpriteBudget(int outW, int outH);
size_t TextBudget(int outW, int outH);

// What a sprite that cannot be drawn shows instead.
inline constexpr Color kMissingColor{1, 0, 1, 1};

class Rasteriser {
 public:
  // `contentRoot` is where sprite paths are relative to; no picture is made larger than
  // `maxSide` pixels either way.
  Rasteriser(std::string contentRoot, int maxSide);
  Rasteriser(const Rasteriser&) = delete;
  Rasteriser& operator=(const Rasteriser&) = delete;

  // The cache key of a sprite at a raster size, and the key its failure is remembered by.
  std::string SpriteKey(const std::string& path, int rasterW, int rasterH, std::string& missKey) const;
  // The same key written into `key` (whose buffer is reused: a frame's lookups allocate
  // nothing), and the failure's key made from it when it is needed.
  void SpriteKeyInto(const std::string& path, int rasterW, int rasterH, std::string& key) const;
  static std::string MissKey(const std::string& path, const std::string& key);
  // Rasterises (or loads) a sprite; null, reported once, when it cannot.
  SDL_Surface* LoadSprite(const std::string& path, int rasterW, int rasterH, const std::string& missKey);
  // Says once that a sprite cannot be drawn; it shows magenta from then on.
  void ReportMissing(const std::string& path, const std::string& missKey);

  // The cache key of a text line and the whole-pixel size it is drawn at.
  static std::string TextKey(const TextItem& item, int& pt);
  static void TextKeyInto(const TextItem& item, int& pt, std::string& key);
  // A text line in white, so one picture serves every colour; null when it cannot be
  // drawn (the font cache reports a font that will not open).
  static SDL_Surface* RenderTextLine(const TextItem& item, int pt);

 private:
  std::string contentRoot_;
  int maxSide_;
  std::set<std::string> missing_;  // sprite paths already reported
};

}  // namespace orv
