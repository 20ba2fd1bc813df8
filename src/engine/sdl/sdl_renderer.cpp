#include "engine/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/sdl/font_cache.h"
#include "engine/sdl/texture_cache.h"

namespace orv {
namespace {

// Sprites are few and costly to rasterise; text lines are many and cheap.
// Sprite textures are kept for about a dozen screens' worth of pixels (a scene's art and
// the next one's), at least 96 MB: enough that no scene rasterises twice, little enough
// that a whole run stays small.
constexpr size_t kSpriteEntries = 1024, kSpriteBytes = size_t(96) << 20, kSpriteScreens = 12;
constexpr size_t kTextEntries = 512, kTextBytes = size_t(32) << 20;
const Color kMissingColor{1, 0, 1, 1};

Uint8 Channel(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return Uint8(std::lround(v * 255.f));
}

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// When a file outside the content folder was last written ("" when it is missing).
std::string WriteStamp(const std::string& path) {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(path, ec);
  return ec ? std::string() : std::to_string(t.time_since_epoch().count());
}

bool EndsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".svg";
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool smooth) {
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return tex;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string contentRoot)
    : renderer_(renderer),
      contentRoot_(std::move(contentRoot)),
      sprites_(std::make_unique<TextureCache>(kSpriteEntries, kSpriteBytes)),
      texts_(std::make_unique<TextureCache>(kTextEntries, kTextBytes)) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    // Linear filtering is free on a GPU and costs the software renderer a slower blit.
    smooth_ = !(info.flags & SDL_RENDERER_SOFTWARE);
    if (info.max_texture_width > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_width);
    if (info.max_texture_height > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_height);
  }
}

SdlRenderer::~SdlRenderer() {
  sprites_.reset();
  texts_.reset();
  if (grey_) SDL_DestroyTexture(grey_);
}

void SdlRenderer::DropTextures() {
  sprites_->Clear();
  texts_->Clear();
  if (grey_) SDL_DestroyTexture(grey_);
  grey_ = nullptr;
}

void SdlRenderer::OutputViewport(int& x, int& y, int& w, int& h) const {
  int outW = 0, outH = 0, lw = 0, lh = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
  x = 0, y = 0, w = outW, h = outH;
  if (lw <= 0 || lh <= 0 || outW <= 0 || outH <= 0) return;
  // SDL letterboxes a fixed logical size into the output this way.
  float want = float(lw) / float(lh), real = float(outW) / float(outH);
  if (std::fabs(want - real) < 0.0001f) return;
  if (want > real) {
    float scale = float(outW) / float(lw);
    h = int(std::floor(float(lh) * scale));
    y = (outH - h) / 2;
  } else {
    float scale = float(outH) / float(lh);
    w = int(std::floor(float(lw) * scale));
    x = (outW - w) / 2;
  }
}

void SdlRenderer::Draw(const DrawList& list) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  sprites_->SetMaxBytes(std::max(kSpriteBytes, kSpriteScreens * size_t(std::max(ow, 0)) * size_t(std::max(oh, 0)) * 4));
  int lw = 0, lh = 0;
  SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
  SDL_Color clear = ToSdl(list.clear);
  if (lw > 0 && lh > 0) {
    // Letterbox bars stay black; only the game's area takes its clear colour.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, nullptr);
  } else {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const DrawItem& item : list.items) {
    switch (item.kind) {
      case DrawItem::Kind::Sprite: DrawSprite(item); break;
      case DrawItem::Kind::Triangles: DrawTriangles(item); break;
      case DrawItem::Kind::Text: DrawText(item); break;
    }
  }
  if (list.monochrome) GreyPass();
}

SdlRenderer::Image SdlRenderer::SpriteImage(const std::string& path, int rasterW, int rasterH) {
  std::string key = path + '\x1f' + std::to_string(rasterW) + 'x' + std::to_string(rasterH);
  // A file given by absolute path (a screenshot shown in the game) may be rewritten under
  // the same name, or appear later: its write time is part of the key.
  const bool absolute = !path.empty() && path[0] == '/';
  if (absolute) key += '\x1f' + WriteStamp(path);
  const std::string& missKey = absolute ? key : path;
  if (const TextureCache::Entry* e = sprites_->Find(key)) return {e->texture, e->w, e->h};
  if (missing_.count(missKey)) return {};
  // A runaway scale must not allocate gigabytes; the quad stretches what we have.
  int w = std::max(rasterW, 0), h = std::max(rasterH, 0);
  if (w > maxTexture_ || h > maxTexture_) {
    double s = double(maxTexture_) / double(std::max(w, h));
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
  SDL_Texture* tex = surface ? MakeTexture(renderer_, surface, smooth_) : nullptr;
  if (!tex) {
    std::fprintf(stderr, "orvelle: cannot draw sprite %s (%s); showing it magenta\n", full.c_str(), SDL_GetError());
    missing_.insert(missKey);
    if (surface) SDL_FreeSurface(surface);
    return {};
  }
  const TextureCache::Entry* e = sprites_->Insert(key, tex, surface->w, surface->h);
  SDL_FreeSurface(surface);
  return {e->texture, e->w, e->h};
}

void SdlRenderer::MissingImageQuad(const DrawItem& item) {
  DrawItem flat = item;
  flat.image.clear();
  flat.color = kMissingColor;
  DrawSprite(flat);
}

void SdlRenderer::DrawSprite(const DrawItem& item) {
  SDL_Color c = ToSdl(item.color);
  if (c.a == 0) return;
  Image img;
  if (!item.image.empty()) {
    img = SpriteImage(item.image, item.rasterW, item.rasterH);
    if (!img.texture) return MissingImageQuad(item);
  }
  const Vec2* q = item.quad;
  if (item.axisAligned) {
    float x0 = std::min(q[0].x, q[2].x), x1 = std::max(q[0].x, q[2].x);
    float y0 = std::min(q[0].y, q[2].y), y1 = std::max(q[0].y, q[2].y);
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (!img.texture) {
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    // A plain (possibly tinted) copy: far cheaper than triangles on the software renderer.
    SDL_SetTextureColorMod(img.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(img.texture, c.a);
    int flip = (q[1].x < q[0].x ? SDL_FLIP_HORIZONTAL : 0) | (q[3].y < q[0].y ? SDL_FLIP_VERTICAL : 0);
    if (flip)
      SDL_RenderCopyExF(renderer_, img.texture, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
    else
      SDL_RenderCopyF(renderer_, img.texture, nullptr, &dst);
    return;
  }
  // The tint rides on the vertices; a texture mod left over from a copy would apply twice.
  if (img.texture) {
    SDL_SetTextureColorMod(img.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(img.texture, 255);
  }
  // SDL 2.26's software rasteriser crashes on textured triangles several hundred pixels
  // across, so big quads go out as a grid of small cells (same picture, same cost).
  constexpr float kMaxCellPixels = 256;  // largest cell of the grid, in output pixels
  static std::vector<SDL_Vertex> geometry_;  // reused between sprites (render thread only)
  static std::vector<int> geometryIndices_;
  float edge = std::max({std::hypot(q[1].x - q[0].x, q[1].y - q[0].y), std::hypot(q[3].x - q[0].x, q[3].y - q[0].y)});
  int cells = std::clamp(int(std::ceil(edge / kMaxCellPixels)), 1, 64);
  geometry_.clear();
  geometryIndices_.clear();
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      float u = float(i) / float(cells), w = float(j) / float(cells);
      // Bilinear between the corners: top edge q0->q1, bottom edge q3->q2.
      float tx = q[0].x + (q[1].x - q[0].x) * u, ty = q[0].y + (q[1].y - q[0].y) * u;
      float bx = q[3].x + (q[2].x - q[3].x) * u, by = q[3].y + (q[2].y - q[3].y) * u;
      geometry_.push_back({{tx + (bx - tx) * w, ty + (by - ty) * w}, c, {u, w}});
    }
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      int a = j * (cells + 1) + i, b = a + 1, d = a + cells + 1, e = d + 1;
      geometryIndices_.insert(geometryIndices_.end(), {a, b, e, a, e, d});
    }
  SDL_RenderGeometry(renderer_, img.texture, geometry_.data(), int(geometry_.size()), geometryIndices_.data(),
                     int(geometryIndices_.size()));
}

void SdlRenderer::DrawTriangles(const DrawItem& item) {
  if (item.vertices.empty()) return;
  SDL_Texture* tex = nullptr;
  bool missing = false;
  if (!item.image.empty()) {
    tex = SpriteImage(item.image, item.rasterW, item.rasterH).texture;
    missing = !tex;
  }
  std::vector<SDL_Vertex> v;
  v.reserve(item.vertices.size());
  for (const DrawVertex& d : item.vertices)
    v.push_back({{d.pos.x, d.pos.y}, ToSdl(missing ? kMissingColor : d.color), {d.uv.x, d.uv.y}});
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  SDL_RenderGeometry(renderer_, tex, v.data(), int(v.size()), item.indices.empty() ? nullptr : item.indices.data(),
                     int(item.indices.size()));
}

void SdlRenderer::DrawText(const DrawItem& item) {
  if (!item.font || item.text.empty()) return;
  SDL_Color c = ToSdl(item.color);
  if (c.a == 0) return;
  long ptl = std::lround(item.pixelSize);
  int pt = ptl < 1 ? 1 : int(ptl);
  const FontAsset& fa = *item.font;
  std::string key = fa.file + '\x1f' + std::to_string(fa.faceIndex) + '\x1f' + std::to_string(pt) + '\x1f' + item.text;
  const TextureCache::Entry* e = texts_->Find(key);
  if (!e) {
    TTF_Font* font = SharedFont(fa.file, fa.faceIndex, pt);
    if (!font) return;  // reported by the font cache
    // White, so one texture serves every colour through the colour mod.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, item.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    SDL_Texture* tex = MakeTexture(renderer_, s, smooth_);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!tex) return;
    e = texts_->Insert(key, tex, w, h);
  }
  SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(e->texture, c.a);
  // Whole pixels keep glyph edges crisp.
  SDL_FRect dst{std::round(item.quad[0].x), std::round(item.quad[0].y), float(e->w), float(e->h)};
  SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
}

void SdlRenderer::GreyPass() {
  SDL_Rect vp;
  OutputViewport(vp.x, vp.y, vp.w, vp.h);
  if (vp.w <= 0 || vp.h <= 0) return;
  if (!grey_ || greyW_ != vp.w || greyH_ != vp.h) {
    if (grey_) SDL_DestroyTexture(grey_);
    grey_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, vp.w, vp.h);
    if (!grey_) return;
    SDL_SetTextureBlendMode(grey_, SDL_BLENDMODE_NONE);
    greyW_ = vp.w, greyH_ = vp.h;
  }
  greyPixels_.assign(size_t(vp.w) * size_t(vp.h), 0xFF000000u);
  int pitch = vp.w * 4;
  if (SDL_RenderReadPixels(renderer_, &vp, SDL_PIXELFORMAT_ARGB8888, greyPixels_.data(), pitch) != 0) return;
  for (uint32_t& p : greyPixels_) {
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    uint32_t y = (77 * r + 150 * g + 29 * b + 128) >> 8;  // Rec. 601 luma
    p = 0xFF000000u | (y << 16) | (y << 8) | y;
  }
  SDL_UpdateTexture(grey_, nullptr, greyPixels_.data(), pitch);
  SDL_RenderCopy(renderer_, grey_, nullptr, nullptr);
}

SDL_Surface* SdlRenderer::ReadFrame() {
  SDL_Rect vp;
  OutputViewport(vp.x, vp.y, vp.w, vp.h);
  if (vp.w <= 0 || vp.h <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, vp.w, vp.h, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  if (SDL_RenderReadPixels(renderer_, &vp, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

}  // namespace orv
