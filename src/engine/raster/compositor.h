#pragma once
// Our own compositor: a DrawList drawn straight into 32-bit ARGB pixels by SoftCanvas, a
// band of rows per thread, with its own caches of rasterised sprites and text lines.
// A window without a GPU hands its frame to SDL as one texture; a headless run draws
// into a frame of its own (MakeCompositorDrawer), so both give the same pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/raster/band_pool.h"
#include "engine/raster/frame_drawer.h"
#include "engine/raster/rasteriser.h"
#include "engine/raster/soft_image_cache.h"

namespace orv {

// The rows an item (drawn from `img`) may touch, with a row or two to spare for the
// drawing's rounding: a band outside them skips the item without setting anything up.
// Coordinates that are not finite never skip, whatever the canvas makes of them.
struct ItemRows {
  float top, bottom;
  bool Misses(int bandTop, int bandBottom) const { return bottom + 2 < float(bandTop) || top - 2 > float(bandBottom); }
};
ItemRows RowsOf(const DrawItem& item, const SoftImage* img);

class Compositor {
 public:
  explicit Compositor(std::string contentRoot);
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Draws the list into w x h pixels whose rows are `pitch` pixels apart. `outW` x
  // `outH` is the output the frame is shown on (it sizes the sprite cache).
  void Draw(const DrawList& list, uint32_t* pixels, int w, int h, int pitch, int outW, int outH);

  // Told of every sprite picture and text line made (not found in its cache): the cache
  // key and bytes. Benchmarks watch the caches with them.
  std::function<void(const std::string& key, size_t bytes)> onSpriteRasterised, onTextRasterised;

  // The picture a sprite or a text line (in white) is drawn from, from the cache or made
  // now; null when it cannot be drawn.
  std::shared_ptr<const SoftImage> Sprite(const std::string& path, int rasterW, int rasterH);
  std::shared_ptr<const SoftImage> Text(const TextItem& item);

 private:
  // Rasterises before the bands start: the bands only read. Per item, what it draws.
  void RasteriseAll(const DrawList& list);

  Rasteriser raster_;
  SoftImageCache sprites_, texts_;
  BandPool bands_;
  std::string key_;  // the cache key being looked up (its buffer kept from frame to frame)
  std::vector<std::shared_ptr<const SoftImage>> frameImages_;  // per draw item, this frame
  std::vector<ItemRows> itemRows_;  // per draw item, this frame
};

// Whether the list's first item, drawn from `first`, is an opaque picture over the whole
// w x h frame: then clearing the frame first is wasted work.
bool CoversFrame(const DrawList& list, const SoftImage* first, int w, int h);

// A compositor drawing into a w x h frame of its own, for a run without a window.
std::unique_ptr<FrameDrawer> MakeCompositorDrawer(std::string contentRoot, int w, int h);

}  // namespace orv
