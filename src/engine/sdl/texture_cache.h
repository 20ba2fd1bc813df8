#pragma once
// Textures by key, least recently used out first once a count or byte budget is passed.
// Rasterised sprites and text lines both go through one: a typewriter label makes a new
// line texture every few frames, and a window being resized makes new raster sizes.
#include <SDL.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace orv {

class TextureCache {
 public:
  struct Entry {
    std::string key;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };

  TextureCache(size_t maxEntries, size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}
  ~TextureCache() { Clear(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The entry for `key`, now the most recently used; null when absent.
  const Entry* Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &*it->second;
  }

  // Takes ownership of `texture`. The new entry itself is never evicted by its own insert.
  const Entry* Insert(const std::string& key, SDL_Texture* texture, int w, int h) {
    auto old = index_.find(key);
    if (old != index_.end()) Erase(old->second);
    lru_.push_front({key, texture, w, h});
    index_[key] = lru_.begin();
    bytes_ += Bytes(w, h);
    while (lru_.size() > 1 && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) Erase(std::prev(lru_.end()));
    return &lru_.front();
  }

  void Clear() {
    for (auto& e : lru_) SDL_DestroyTexture(e.texture);
    lru_.clear();
    index_.clear();
    bytes_ = 0;
  }

  // A new byte budget; entries beyond it go at the next insert.
  void SetMaxBytes(size_t maxBytes) { maxBytes_ = maxBytes; }
  size_t size() const { return lru_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  static size_t Bytes(int w, int h) { return size_t(w) * size_t(h) * 4; }
  void Erase(std::list<Entry>::iterator it) {
    bytes_ -= Bytes(it->w, it->h);
    SDL_DestroyTexture(it->texture);
    index_.erase(it->key);
    lru_.erase(it);
  }

  size_t maxEntries_, maxBytes_;
  size_t bytes_ = 0;
  std::list<Entry> lru_;
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace orv
