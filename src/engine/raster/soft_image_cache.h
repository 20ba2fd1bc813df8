#pragma once
// Rasterised images for the software compositor, least recently used out first once a
// count or byte budget is passed. Entries are shared: a frame keeps the images it draws
// alive even if a later insert of the same frame evicts them.
#include <memory>
#include <string>

#include "engine/raster/lru_cache.h"
#include "engine/raster/soft_canvas.h"

namespace orv {

class SoftImageCache : public LruCache<std::shared_ptr<const SoftImage>> {
 public:
  using Image = std::shared_ptr<const SoftImage>;
  using LruCache::LruCache;

  Image Find(const std::string& key) {
    Image* found = LruCache::Find(key);
    return found ? *found : nullptr;
  }
  Image Insert(const std::string& key, SoftImage image) {
    const size_t bytes = image.bytes();
    return LruCache::Insert(key, std::make_shared<const SoftImage>(std::move(image)), bytes);
  }
};

}  // namespace orv
