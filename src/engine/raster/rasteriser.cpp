#include "engine/raster/rasteriser.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/raster/font_cache.h"

namespace orv {
namespace {

// When a file outside the content folder was last written ("" when it is missing).
std::string WriteStamp(const std::string& path) {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(path, ec);
  // (int64_t: libc++ counts file times in a 128-bit integer, which to_string does not take.)
  return ec ? std::string() : std::to_string(int64_t(t.time_since_epoch().count()));
}

bool EndsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".svg";
}

// Decimal digits of v on the end of s, as std::to_string writes them.
void AppendInt(std::string& s, long long v) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  s.append(digits, ec == std::errc() ? end : digits);
}

}  // namespace

size_t SpriteBudget(int outW, int outH) {
  return kSpriteScreens * size_t(std::max(outW, 1)) * size_t(std::max(outH, 1)) * 4;
}

size_t TextBudget(int outW, int outH) {
  return kTextScreens * size_t(std::max(outW, 1)) * size_t(std::max(outH, 1)) * 4;
}

Rasteriser::Rasteriser(std::string contentRoot, int maxSide) : contentRoot_(std::move(contentRoot)), maxSide_(maxSide) {}

std::string Rasteriser::SpriteKey(const std::string& path, int rasterW, int rasterH, std::string& missKey) const {
  std::string key;
  SpriteKeyInto(path, rasterW, rasterH, key);
  missKey = MissKey(path, key);
  return key;
}

void Rasteriser::SpriteKeyInto(const std::string& path, int rasterW, int rasterH, std::string& key) const {
  key.assign(path);
  key += '\x1f';
  AppendInt(key, rasterW);
  key += 'x';
  AppendInt(key, rasterH);
  // A file given by absolute path (a screenshot shown in the game) may be rewritten under
  // the same name, or appear later: its write time is part of the key.
  if (!path.empty() && path[0] == '/') key += '\x1f' + WriteStamp(path);
}

std::string Rasteriser::MissKey(const std::string& path, const std::string& key) {
  return !path.empty() && path[0] == '/' ? key : path;
}

SDL_Surface* Rasteriser::LoadSprite(const std::string& path, int rasterW, int rasterH, const std::string& missKey) {
  if (missing_.count(missKey)) return nullptr;
  // A runaway scale must not allocate gigabytes; the quad stretches what we have.
  int w = std::max(rasterW, 0), h = std::max(rasterH, 0);
  if (w > maxSide_ || h > maxSide_) {
    double s = double(maxSide_) / double(std::max(w, h));
    w = std::max(1, int(w * s));
    h = std::max(1, int(h * s));
  }
  std::string full = !path.empty() && path[0] == '/' ? path : contentRoot_ + "/" + path;
  SDL_Surface* surface = nullptr;
  if (SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb")) {
    if (EndsWithSvg(path)) {
      surface = IMG_LoadSizedSVG_RW(rw, w, h);
      SDL_RWclose(rw);
    } else {
      surface = IMG_Load_RW(rw, 1);
    }
  }
  if (!surface) ReportMissing(full, missKey);
  return surface;
}

void Rasteriser::ReportMissing(const std::string& path, const std::string& missKey) {
  std::fprintf(stderr, "orvelle: cannot draw sprite %s (%s); showing it magenta\n", path.c_str(), SDL_GetError());
  missing_.insert(missKey);
}

std::string Rasteriser::TextKey(const TextItem& item, int& pt) {
  std::string key;
  TextKeyInto(item, pt, key);
  return key;
}

void Rasteriser::TextKeyInto(const TextItem& item, int& pt, std::string& key) {
  long ptl = std::lround(item.pixelSize);
  pt = ptl < 1 ? 1 : int(ptl);
  const FontAsset& fa = *item.font;
  key.assign(fa.file);
  key += '\x1f';
  AppendInt(key, fa.faceIndex);
  key += '\x1f';
  AppendInt(key, pt);
  key += '\x1f';
  key += item.text;
}

SDL_Surface* Rasteriser::RenderTextLine(const TextItem& item, int pt) {
  TTF_Font* font = SharedFont(item.font->file, item.font->faceIndex, pt);
  return font ? TTF_RenderUTF8_Blended(font, item.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
}

}  // namespace orv
