#include "engine/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "engine/raster/compositor.h"
#include "engine/raster/rasteriser.h"
#include "engine/sdl/texture_cache.h"

namespace orv {
namespace {

Uint8 Channel(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return Uint8(std::lround(v * 255.f));
}

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface, bool smooth) {
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return tex;
}

// The part of the output the game draws into, in output pixels (a window with a fixed
// render size letterboxes it).
SDL_Rect OutputViewport(SDL_Renderer* renderer) {
  int outW = 0, outH = 0, lw = 0, lh = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  SDL_RenderGetLogicalSize(renderer, &lw, &lh);
  SDL_Rect vp{0, 0, outW, outH};
  if (lw <= 0 || lh <= 0 || outW <= 0 || outH <= 0) return vp;
  // SDL letterboxes a fixed logical size into the output this way.
  float want = float(lw) / float(lh), real = float(outW) / float(outH);
  if (std::fabs(want - real) < 0.0001f) return vp;
  if (want > real) {
    float scale = float(outW) / float(lw);
    vp.h = int(std::floor(float(lh) * scale));
    vp.y = (outH - vp.h) / 2;
  } else {
    float scale = float(outH) / float(lh);
    vp.w = int(std::floor(float(lw) * scale));
    vp.x = (outW - vp.w) / 2;
  }
  return vp;
}

// What the renderer shows of the game (without letterbox bars), as a new RGB surface.
SDL_Surface* ReadShownFrame(SDL_Renderer* renderer) {
  SDL_Rect vp = OutputViewport(renderer);
  if (vp.w <= 0 || vp.h <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, vp.w, vp.h, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  if (SDL_RenderReadPixels(renderer, &vp, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

// SDL's accelerated renderer: sprites and text lines as textures of that renderer.
class SdlRendererDrawer : public FrameDrawer {
 public:
  SdlRendererDrawer(SDL_Renderer* renderer, std::string contentRoot, int maxTexture)
      : renderer_(renderer),
        raster_(std::move(contentRoot), maxTexture),
        sprites_(kSpriteEntries, SpriteBudget(1280, 720)),
        texts_(kTextEntries, kTextBytes) {
    SDL_RendererInfo info{};
    // Linear filtering is free on a GPU and costs a software renderer a slower blit.
    if (SDL_GetRendererInfo(renderer_, &info) == 0) smooth_ = !(info.flags & SDL_RENDERER_SOFTWARE);
  }
  ~SdlRendererDrawer() override {
    sprites_.Clear();
    texts_.Clear();
    if (grey_) SDL_DestroyTexture(grey_);
  }

  void Draw(const DrawList& list) override;
  SDL_Surface* ReadFrame() override { return ReadShownFrame(renderer_); }
  void DropTextures() override {
    sprites_.Clear();
    texts_.Clear();
    if (grey_) SDL_DestroyTexture(grey_);
    grey_ = nullptr;
  }

  // DrawItem visitors.
  void operator()(const SpriteItem& item);
  void operator()(const TrianglesItem& item);
  void operator()(const TextItem& item);

 private:
  struct Image {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  Image SpriteImage(const std::string& path, int rasterW, int rasterH);
  void MissingImageQuad(const SpriteItem& item);
  void GreyPass();

  SDL_Renderer* renderer_;
  Rasteriser raster_;
  bool smooth_ = false;  // linear filtering where it is cheap (GPU renderers)
  TextureCache sprites_, texts_;
  SDL_Texture* grey_ = nullptr;
  int greyW_ = 0, greyH_ = 0;
  std::vector<uint32_t> greyPixels_;
  std::vector<SDL_Vertex> geometry_;  // reused between items
  std::vector<int> geometryIndices_;
};

void SdlRendererDrawer::Draw(const DrawList& list) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  sprites_.SetMaxBytes(SpriteBudget(ow, oh));
  texts_.SetMaxBytes(TextBudget(ow, oh));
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
  for (const DrawItem& item : list.items) std::visit(*this, item);
  if (list.monochrome) GreyPass();
}

SdlRendererDrawer::Image SdlRendererDrawer::SpriteImage(const std::string& path, int rasterW, int rasterH) {
  std::string missKey;
  std::string key = raster_.SpriteKey(path, rasterW, rasterH, missKey);
  if (const CachedTexture* e = sprites_.Find(key)) return {e->texture, e->w, e->h};
  SDL_Surface* surface = raster_.LoadSprite(path, rasterW, rasterH, missKey);
  if (!surface) return {};
  SDL_Texture* tex = MakeTexture(renderer_, surface, smooth_);
  if (!tex) {
    raster_.ReportMissing(path, missKey);
    SDL_FreeSurface(surface);
    return {};
  }
  const CachedTexture* e = sprites_.Insert(key, tex, surface->w, surface->h);
  SDL_FreeSurface(surface);
  return {e->texture, e->w, e->h};
}

void SdlRendererDrawer::MissingImageQuad(const SpriteItem& item) {
  SpriteItem flat = item;
  flat.image.clear();
  flat.color = kMissingColor;
  (*this)(flat);
}

void SdlRendererDrawer::operator()(const SpriteItem& item) {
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

void SdlRendererDrawer::operator()(const TrianglesItem& item) {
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

void SdlRendererDrawer::operator()(const TextItem& item) {
  if (!item.font || item.text.empty()) return;
  SDL_Color c = ToSdl(item.color);
  if (c.a == 0) return;
  int pt = 0;
  std::string key = Rasteriser::TextKey(item, pt);
  const CachedTexture* e = texts_.Find(key);
  if (!e) {
    SDL_Surface* s = Rasteriser::RenderTextLine(item, pt);
    if (!s) return;
    SDL_Texture* tex = MakeTexture(renderer_, s, smooth_);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!tex) return;
    e = texts_.Insert(key, tex, w, h);
  }
  SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(e->texture, c.a);
  // Whole pixels keep glyph edges crisp.
  SDL_FRect dst{std::round(item.position.x), std::round(item.position.y), float(e->w), float(e->h)};
  SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
}

void SdlRendererDrawer::GreyPass() {
  SDL_Rect vp = OutputViewport(renderer_);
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

// Our compositor draws the frame into a texture the size of the view, which SDL copies
// (scaled, for a fixed render size) into the window.
class SdlCompositorDrawer : public FrameDrawer {
 public:
  SdlCompositorDrawer(SDL_Renderer* renderer, std::string contentRoot)
      : renderer_(renderer), compositor_(std::move(contentRoot)) {}
  ~SdlCompositorDrawer() override {
    if (frame_) SDL_DestroyTexture(frame_);
  }

  void Draw(const DrawList& list) override {
    int lw = 0, lh = 0, ow = 0, oh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const int fw = lw > 0 && lh > 0 ? lw : ow, fh = lw > 0 && lh > 0 ? lh : oh;
    if (fw <= 0 || fh <= 0 || !EnsureFrame(fw, fh)) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) return;
    compositor_.Draw(Shown(list, fw, fh), static_cast<uint32_t*>(pixels), fw, fh, pitch / 4, ow, oh);
    SDL_UnlockTexture(frame_);
    // Letterbox bars stay black; with a fixed render size SDL scales the frame into place.
    // A frame the size of the output covers it all, so clearing first would be wasted.
    if (fw != ow || fh != oh) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  }
  SDL_Surface* ReadFrame() override { return ReadShownFrame(renderer_); }
  void DropTextures() override {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
  }

 private:
  // The list from its last opaque flat fill over the whole frame on (a fade's black, as
  // the boot logo's first frames have): what lies under it is never seen, so neither
  // rasterised nor blended. The first frame, with the logo under such a fill, is then
  // shown without loading the picture library at all.
  const DrawList& Shown(const DrawList& list, int w, int h) {
    size_t from = 0;
    for (size_t i = list.items.size(); i-- > 1 && from == 0;) {
      const auto* fill = std::get_if<SpriteItem>(&list.items[i]);
      if (!fill || !fill->image.empty() || !fill->axisAligned || !(fill->color.a >= 1.f)) continue;
      const Vec2* q = fill->quad;
      if (std::min(q[0].x, q[2].x) <= 0 && std::min(q[0].y, q[2].y) <= 0 && std::max(q[0].x, q[2].x) >= float(w) &&
          std::max(q[0].y, q[2].y) >= float(h))
        from = i;
    }
    if (from == 0) return list;
    shown_.clear = list.clear;
    shown_.monochrome = list.monochrome;
    shown_.items.assign(list.items.begin() + std::ptrdiff_t(from), list.items.end());
    return shown_;
  }

  bool EnsureFrame(int w, int h) {
    if (frame_ && frameW_ == w && frameH_ == h) return true;
    if (frame_) SDL_DestroyTexture(frame_);
    // Every pixel the compositor leaves is opaque, so a window without alpha takes the
    // same bytes as its own format, and SDL copies rows instead of converting pixels.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
      if (SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_RGB888;
    frame_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!frame_) {
      std::fprintf(stderr, "orvelle: cannot make a %dx%d frame (%s)\n", w, h, SDL_GetError());
      return false;
    }
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    frameW_ = w, frameH_ = h;
    return true;
  }

  SDL_Renderer* renderer_;
  Compositor compositor_;
  DrawList shown_;  // Shown's list when it leaves items out
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
};

}  // namespace

std::unique_ptr<FrameDrawer> MakeSdlDrawer(SDL_Renderer* renderer, std::string contentRoot) {
  SDL_RendererInfo info{};
  int maxTexture = 4096;
  bool software = false;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (info.max_texture_width > 0) maxTexture = std::min(maxTexture, info.max_texture_width);
    if (info.max_texture_height > 0) maxTexture = std::min(maxTexture, info.max_texture_height);
  }
  // Without a GPU our compositor is far faster than SDL's software renderer.
  if (software) return std::make_unique<SdlCompositorDrawer>(renderer, std::move(contentRoot));
  return std::make_unique<SdlRendererDrawer>(renderer, std::move(contentRoot), maxTexture);
}

}  // namespace orv
