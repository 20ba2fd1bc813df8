#pragma once
// SDL textures by key, least recently used out first once a count or byte budget is
// passed. Rasterised sprites and text lines both go through one: a typewriter label makes
// a new line texture every few frames, and a window being resized makes new raster sizes.
#include <SDL.h>

#include <string>
#include <utility>

#include "engine/raster/lru_cache.h"

namespace orv {

// A texture and its size, destroyed with the entry.
struct CachedTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;

  CachedTexture(SDL_Texture* t, int width, int height) : texture(t), w(width), h(height) {}
  CachedTexture(CachedTexture&& o) noexcept : texture(std::exchange(o.texture, nullptr)), w(o.w), h(o.h) {}
  CachedTexture& operator=(CachedTexture&&) = delete;
  ~CachedTexture() {
    if (texture) SDL_DestroyTexture(texture);
  }
};

class TextureCache : public LruCache<CachedTexture> {
 public:
  using LruCache::LruCache;
  // Takes ownership of `texture`.
  const CachedTexture* Insert(const std::string& key, SDL_Texture* texture, int w, int h) {
    return &LruCache::Insert(key, CachedTexture(texture, w, h), size_t(w) * size_t(h) * 4);
  }
};

}  // namespace orv
