#include "engine/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/sdl/band_pool.h"
#include "engine/sdl/font_cache.h"
#include "engine/sdl/soft_canvas.h"
#include "engine/sdl/soft_image_cache.h"
#include "engine/sdl/texture_cache.h"

namespace orv {
namespace {

// Sprites are few and costly to rasterise; text lines are many and cheap.
// Sprite textures are kept for about a dozen screens' worth of pixels (a scene's art and
// the next one's), at least 48 MB: enough that no scene rasterises twice, little enough
// that a whole run stays small.
constexpr size_t kSpriteEntries = 1024, kSpriteBytes = size_t(48) << 20, kSpriteScreens = 12;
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

// Threads for the software compositor: a band each, one per core this process may run
// on; more than four buys little at 1080p.
int CompositorThreads() {
  unsigned n = std::thread::hardware_concurrency();
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) n = unsigned(CPU_COUNT(&allowed));
#endif
  return int(std::clamp(n, 1u, 4u));
}

// A premultiplied copy of any surface.
SoftImage ToSoftImage(SDL_Surface* surface) {
  SoftImage img;
  SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return img;
  if (SDL_LockSurface(argb) == 0) {
    img = SoftImage::FromStraightArgb(static_cast<const uint32_t*>(argb->pixels), argb->w, argb->h, argb->pitch);
    SDL_UnlockSurface(argb);
  }
  if (argb != surface) SDL_FreeSurface(argb);
  return img;
}

// The cache key of a text line and the whole-pixel size it is drawn at.
std::string TextKey(const DrawItem& item, int& pt) {
  long ptl = std::lround(item.pixelSize);
  pt = ptl < 1 ? 1 : int(ptl);
  const FontAsset& fa = *item.font;
  return fa.file + '\x1f' + std::to_string(fa.faceIndex) + '\x1f' + std::to_string(pt) + '\x1f' + item.text;
}

// A text line in white, so one picture serves every colour; null when it cannot be drawn
// (the font cache reports a font that will not open).
SDL_Surface* RenderTextLine(const DrawItem& item, int pt) {
  TTF_Font* font = SharedFont(item.font->file, item.font->faceIndex, pt);
  return font ? TTF_RenderUTF8_Blended(font, item.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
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
      texts_(std::make_unique<TextureCache>(kTextEntries, kTextBytes)),
      softSprites_(std::make_unique<SoftImageCache>(kSpriteEntries, kSpriteBytes)),
      softTexts_(std::make_unique<SoftImageCache>(kTextEntries, kTextBytes)) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    // Linear filtering is free on a GPU and costs the software renderer a slower blit.
    smooth_ = !(info.flags & SDL_RENDERER_SOFTWARE);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (info.max_texture_width > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_width);
    if (info.max_texture_height > 0) maxTexture_ = std::min(maxTexture_, info.max_texture_height);
  }
  if (software_) bands_ = std::make_unique<BandPool>(CompositorThreads());
}

SdlRenderer::~SdlRenderer() {
  sprites_.reset();
  texts_.reset();
  if (grey_) SDL_DestroyTexture(grey_);
  if (frame_) SDL_DestroyTexture(frame_);
}

void SdlRenderer::DropTextures() {
  sprites_->Clear();
  texts_->Clear();
  if (grey_) SDL_DestroyTexture(grey_);
  grey_ = nullptr;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = nullptr;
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
  const size_t spriteBudget = std::max(kSpriteBytes, kSpriteScreens * size_t(std::max(ow, 0)) * size_t(std::max(oh, 0)) * 4);
  if (software_) {
    softSprites_->SetMaxBytes(spriteBudget);
    return DrawSoftware(list);
  }
  sprites_->SetMaxBytes(spriteBudget);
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

std::string SdlRenderer::SpriteKey(const std::string& path, int rasterW, int rasterH, std::string& missKey) const {
  std::string key = path + '\x1f' + std::to_string(rasterW) + 'x' + std::to_string(rasterH);
  // A file given by absolute path (a screenshot shown in the game) may be rewritten under
  // the same name, or appear later: its write time is part of the key.
  const bool absolute = !path.empty() && path[0] == '/';
  if (absolute) key += '\x1f' + WriteStamp(path);
  missKey = absolute ? key : path;
  return key;
}

SDL_Surface* SdlRenderer::LoadSprite(const std::string& path, int rasterW, int rasterH, const std::string& missKey) {
  if (missing_.count(missKey)) return nullptr;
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
  if (!surface) ReportMissing(full, missKey);
  return surface;
}

void SdlRenderer::ReportMissing(const std::string& path, const std::string& missKey) {
  std::fprintf(stderr, "orvelle: cannot draw sprite %s (%s); showing it magenta\n", path.c_str(), SDL_GetError());
  missing_.insert(missKey);
}

SdlRenderer::Image SdlRenderer::SpriteImage(const std::string& path, int rasterW, int rasterH) {
  std::string missKey;
  std::string key = SpriteKey(path, rasterW, rasterH, missKey);
  if (const CachedTexture* e = sprites_->Find(key)) return {e->texture, e->w, e->h};
  SDL_Surface* surface = LoadSprite(path, rasterW, rasterH, missKey);
  if (!surface) return {};
  SDL_Texture* tex = MakeTexture(renderer_, surface, smooth_);
  if (!tex) {
    ReportMissing(path, missKey);
    SDL_FreeSurface(surface);
    return {};
  }
  const CachedTexture* e = sprites_->Insert(key, tex, surface->w, surface->h);
  SDL_FreeSurface(surface);
  return {e->texture, e->w, e->h};
}

std::shared_ptr<const SoftImage> SdlRenderer::SoftSprite(const std::string& path, int rasterW, int rasterH) {
  std::string missKey;
  std::string key = SpriteKey(path, rasterW, rasterH, missKey);
  if (auto img = softSprites_->Find(key)) return img;
  SDL_Surface* surface = LoadSprite(path, rasterW, rasterH, missKey);
  if (!surface) return nullptr;
  SoftImage img = ToSoftImage(surface);
  SDL_FreeSurface(surface);
  if (img.w <= 0) {
    ReportMissing(path, missKey);
    return nullptr;
  }
  return softSprites_->Insert(key, std::move(img));
}

std::shared_ptr<const SoftImage> SdlRenderer::SoftText(const DrawItem& item) {
  int pt = 0;
  std::string key = TextKey(item, pt);
  if (auto img = softTexts_->Find(key)) return img;
  SDL_Surface* s = RenderTextLine(item, pt);
  if (!s) return nullptr;
  SoftImage img = ToSoftImage(s);
  SDL_FreeSurface(s);
  if (img.w <= 0) return nullptr;
  return softTexts_->Insert(key, std::move(img));
}

void SdlRenderer::DrawSoftware(const DrawList& list) {
  int lw = 0, lh = 0, ow = 0, oh = 0;
  SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const int fw = lw > 0 && lh > 0 ? lw : ow, fh = lw > 0 && lh > 0 ? lh : oh;
  if (fw <= 0 || fh <= 0) return;
  if (!frame_ || frameW_ != fw || frameH_ != fh) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
    if (!frame_) {
      std::fprintf(stderr, "orvelle: cannot make a %dx%d frame (%s)\n", fw, fh, SDL_GetError());
      return;
    }
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    frameW_ = fw, frameH_ = fh;
  }
  // Everything is rasterised before the bands start: the bands only read.
  frameImages_.assign(list.items.size(), nullptr);
  for (size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    if (item.kind == DrawItem::Kind::Text) {
      if (item.font && !item.text.empty() && item.color.a > 0) frameImages_[i] = SoftText(item);
    } else if (!item.image.empty()) {
      frameImages_[i] = SoftSprite(item.image, item.rasterW, item.rasterH);
    }
  }
  // A solid backdrop over the whole frame makes clearing it first wasted work.
  bool backdrop = false;
  if (!list.items.empty() && frameImages_[0] && frameImages_[0]->opaque) {
    const DrawItem& first = list.items[0];
    const Vec2* q = first.quad;
    backdrop = first.kind == DrawItem::Kind::Sprite && first.axisAligned && first.color == Color{1, 1, 1, 1} &&
               std::min(q[0].x, q[2].x) <= 0 && std::min(q[0].y, q[2].y) <= 0 &&
               std::max(q[0].x, q[2].x) >= float(fw) && std::max(q[0].y, q[2].y) >= float(fh);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) return;
  const int rows = bands_->BandRows(fh);
  const int bands = (fh + rows - 1) / rows;
  bands_->Run(bands, [&](int band) {
    SoftCanvas canvas(static_cast<uint32_t*>(pixels), fw, fh, pitch / 4, band * rows, (band + 1) * rows);
    if (!backdrop) canvas.Clear(list.clear);
    for (size_t i = 0; i < list.items.size(); ++i) {
      const DrawItem& item = list.items[i];
      const SoftImage* img = frameImages_[i].get();
      switch (item.kind) {
        case DrawItem::Kind::Sprite:
          if (item.image.empty())
            canvas.FillQuad(item.quad, item.color);
          else if (img)
            canvas.DrawImage(*img, item.quad, item.color);
          else
            canvas.FillQuad(item.quad, kMissingColor);
          break;
        case DrawItem::Kind::Triangles:
          if (!item.image.empty() && !img) {
            std::vector<DrawVertex> magenta = item.vertices;
            for (DrawVertex& v : magenta) v.color = kMissingColor;
            canvas.DrawTriangles(magenta, item.indices, nullptr);
          } else {
            canvas.DrawTriangles(item.vertices, item.indices, img);
          }
          break;
        case DrawItem::Kind::Text:
          if (img) {
            // Whole pixels keep glyph edges crisp.
            float x = std::round(item.quad[0].x), y = std::round(item.quad[0].y);
            float w = float(img->w), h = float(img->h);
            const Vec2 quad[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            canvas.DrawImage(*img, quad, item.color);
          }
          break;
      }
    }
    if (list.monochrome) canvas.Grey();
  });
  SDL_UnlockTexture(frame_);
  // Letterbox bars stay black; with a fixed render size SDL scales the frame into place.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  frameImages_.clear();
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
  int pt = 0;
  std::string key = TextKey(item, pt);
  const CachedTexture* e = texts_->Find(key);
  if (!e) {
    SDL_Surface* s = RenderTextLine(item, pt);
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
