// Opening a CJK collection costs milliseconds, and a scaling label asks for a new size
// every frame, so opened faces are kept per (file, face, size), least recently used first
// out once the cap is reached.
#include "engine/raster/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <list>
#include <set>
#include <string>
#include <utility>

namespace orv {
namespace {

constexpr size_t kMaxOpenFonts = 32;
constexpr int kDefaultPt = 32;

class FontCache {
 public:
  ~FontCache() {
    // SDL2_ttf is never shut down, so closing here at exit is still safe.
    for (auto& e : lru_) TTF_CloseFont(e.font);
  }

  TTF_Font* Get(const std::string& file, int face, int pt) {
    // A walk over the few open faces builds no key: text is measured on every typed
    // character, and a frame should not allocate for it.
    for (auto it = lru_.begin(); it != lru_.end(); ++it)
      if (it->pt == pt && it->face == face && it->file == file) {
        lru_.splice(lru_.begin(), lru_, it);
        return it->font;
      }
    std::string faceKey = FaceKey(file, face);
    if (failed_.count(faceKey)) return nullptr;
    std::string error;
    if (!EnsureTtf(error)) {
      Fail(faceKey, error);
      return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pt, face);
    if (!font) {
      Fail(faceKey, "cannot open font " + file + " face " + std::to_string(face) + ": " + TTF_GetError());
      return nullptr;
    }
    lru_.push_front({file, face, pt, font});
    ++opened_;
    while (lru_.size() > kMaxOpenFonts) {
      TTF_CloseFont(lru_.back().font);
      lru_.pop_back();
    }
    return font;
  }

  size_t opened() const { return opened_; }

  TTF_Font* AnySize(const std::string& file, int face) {
    for (auto& e : lru_)
      if (e.face == face && e.file == file) return e.font;
    return Get(file, face, kDefaultPt);
  }

 private:
  struct Entry {
    std::string file;
    int face;
    int pt;
    TTF_Font* font;
  };

  static std::string FaceKey(const std::string& file, int face) { return file + '\x1f' + std::to_string(face); }

  // A broken face would otherwise be retried (and reported) on every frame.
  void Fail(const std::string& faceKey, const std::string& why) {
    failed_.insert(faceKey);
    std::fprintf(stderr, "orvelle: %s\n", why.c_str());
  }

  std::list<Entry> lru_;
  std::set<std::string> failed_;
  size_t opened_ = 0;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

}  // namespace

bool EnsureTtf(std::string& error) {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
    return false;
  }
  return true;
}

TTF_Font* SharedFont(const std::string& file, int faceIndex, int pt) {
  return Cache().Get(file, faceIndex, pt < 1 ? 1 : pt);
}

size_t FontsOpened() { return Cache().opened(); }

TTF_Font* SharedFontAnySize(const std::string& file, int faceIndex) {
  return Cache().AnySize(file, faceIndex);
}

bool CheckFontFile(const FontAsset& font, std::string& error) {
  std::string name = font.name.empty() ? font.file : "\"" + font.name + "\" (" + font.file + ")";
  std::error_code ec;
  if (font.file.empty() || !std::filesystem::is_regular_file(font.file, ec)) {
    error = "font " + name + ": file not found";
    return false;
  }
  if (!EnsureTtf(error)) return false;
  TTF_Font* f = TTF_OpenFontIndex(font.file.c_str(), kDefaultPt, font.faceIndex);
  if (!f) {
    error = "font " + name + " face " + std::to_string(font.faceIndex) + " cannot be opened: " + TTF_GetError();
    return false;
  }
  TTF_CloseFont(f);
  return true;
}

}  // namespace orv
