#pragma once
// Values by key, least recently used out first once a count or byte budget is passed.
// The renderer's caches (textures for SDL, images for our compositor) are this with a
// value that frees what it holds when it goes.
#include <cstddef>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace orv {

template <class Value>
class LruCache {
 public:
  LruCache(size_t maxEntries, size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value for `key`, now the most recently used; null when absent.
  Value* Find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->value;
  }

  // The new entry itself is never evicted by its own insert.
  Value& Insert(const std::string& key, Value value, size_t bytes) {
    auto old = index_.find(key);
    if (old != index_.end()) Erase(old->second);
    lru_.push_front({key, std::move(value), bytes});
    index_[key] = lru_.begin();
    bytes_ += bytes;
    while (lru_.size() > 1 && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) Erase(std::prev(lru_.end()));
    return lru_.front().value;
  }

  // Evicts the least recently used entries until `bytes` more would fit the byte budget
  // (or nothing is left): called before a large value is made, the cache and the new
  // value are never both whole at once.
  void MakeRoom(size_t bytes) {
    while (!lru_.empty() && bytes_ + bytes > maxBytes_) Erase(std::prev(lru_.end()));
  }

  void Clear() {
    lru_.clear();
    index_.clear();
    bytes_ = 0;
  }
  // A new byte budget; entries beyond it go at the next insert.
  void SetMaxBytes(size_t maxBytes) { maxBytes_ = maxBytes; }
  size_t size() const { return lru_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string key;
    Value value;
    size_t bytes;
  };
  void Erase(typename std::list<Entry>::iterator it) {
    bytes_ -= it->bytes;
    index_.erase(it->key);
    lru_.erase(it);
  }

  size_t maxEntries_, maxBytes_;
  size_t bytes_ = 0;
  std::list<Entry> lru_;
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace orv
