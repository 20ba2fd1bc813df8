#pragma once
// Rasterised images by key for the software compositor, least recently used out first
// once a count or byte budget is passed. Entries are shared: a frame keeps the images it
// draws alive even if a later insert of the same frame evicts them.
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/sdl/soft_canvas.h"

namespace orv {

class SoftImageCache {
 public:
  using Image = std::shared_ptr<const SoftImage>;

  SoftImageCache(size_t maxEntries, size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

  Image Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->image;
  }

  // The new entry itself is never evicted by its own insert.
  Image Insert(const std::string& key, SoftImage image) {
    auto old = index_.find(key);
    if (old != index_.end()) Erase(old->second);
    lru_.push_front({key, std::make_shared<const SoftImage>(std::move(image))});
    index_[key] = lru_.begin();
    bytes_ += lru_.front().image->bytes();
    while (lru_.size() > 1 && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) Erase(std::prev(lru_.end()));
    return lru_.front().image;
  }

  void Clear() {
    lru_.clear();
    index_.clear();
    bytes_ = 0;
  }
  void SetMaxBytes(size_t maxBytes) { maxBytes_ = maxBytes; }
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string key;
    Image image;
  };
  void Erase(std::list<Entry>::iterator it) {
    bytes_ -= it->image->bytes();
    index_.erase(it->key);
    lru_.erase(it);
  }

  size_t maxEntries_, maxBytes_;
  size_t bytes_ = 0;
  std::list<Entry> lru_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace orv
