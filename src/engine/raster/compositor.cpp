#include "engine/raster/compositor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/raster/soft_canvas.h"

namespace orv {
namespace {

// The largest picture we rasterise either way, as the usual GPU limit.
constexpr int kMaxImageSide = 4096;

// Threads for the compositor: a band each, one per core this process may run on; more
// than four buys little at 1080p.
int CompositorThreads() {
  unsigned n = std::thread::hardware_concurrency();
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) n = unsigned(CPU_COUNT(&allowed));
#endif
  return int(std::clamp(n, 1u, 4u));
}

// A premultiplied copy of any surface (whose channels it may reorder in place: callers
// free it next).
SoftImage ToSoftImage(SDL_Surface* surface) {
  SoftImage img;
  if (surface->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(surface)) {
    // What the SVG rasteriser gives: its red and blue swapped in place, rather than a
    // converted copy (a full-screen picture would be three of its size at once).
    for (int y = 0; y < surface->h; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch));
      for (int x = 0; x < surface->w; ++x) {
        uint32_t p = row[x];
        row[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
      }
    }
    return SoftImage::FromStraightArgb(static_cast<const uint32_t*>(surface->pixels), surface->w, surface->h,
                                       surface->pitch);
  }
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

// Draws one item into one band, with the picture rasterised for it (null: none, or
// missing).
struct BandPainter {
  SoftCanvas& canvas;
  const SoftImage* img;

  void operator()(const SpriteItem& item) const {
    if (item.image.empty())
      canvas.FillQuad(item.quad, item.color);
    else if (img)
      canvas.DrawImage(*img, item.quad, item.color);
    else
      canvas.FillQuad(item.quad, kMissingColor);
  }
  void operator()(const TrianglesItem& item) const {
    if (!item.image.empty() && !img) {
      std::vector<DrawVertex> magenta = item.vertices;
      for (DrawVertex& v : magenta) v.color = kMissingColor;
      canvas.DrawTriangles(magenta, item.indices, nullptr);
    } else {
      canvas.DrawTriangles(item.vertices, item.indices, img);
    }
  }
  void operator()(const TextItem& item) const {
    if (!img) return;
    // Whole pixels keep glyph edges crisp.
    float x = std::round(item.position.x), y = std::round(item.position.y);
    float w = float(img->w), h = float(img->h);
    const Vec2 quad[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    canvas.DrawImage(*img, quad, item.color);
  }
};

class CompositorDrawer : public FrameDrawer {
 public:
  CompositorDrawer(std::string contentRoot, int w, int h)
      : compositor_(std::move(contentRoot)), w_(std::max(w, 1)), h_(std::max(h, 1)), pixels_(size_t(w_) * size_t(h_)) {}

  void Draw(const DrawList& list) override { compositor_.Draw(list, pixels_.data(), w_, h_, w_, w_, h_); }

  SDL_Surface* ReadFrame() override {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return nullptr;
    // The colour channels as they are: a frame with a see-through clear colour reads
    // back premultiplied, as a window's does.
    for (int y = 0; y < h_; ++y) {
      const uint32_t* src = pixels_.data() + size_t(y) * size_t(w_);
      Uint8* dst = static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
      for (int x = 0; x < w_; ++x, dst += 3) {
        dst[0] = Uint8(src[x] >> 16);
        dst[1] = Uint8(src[x] >> 8);
        dst[2] = Uint8(src[x]);
      }
    }
    return s;
  }

 private:
  Compositor compositor_;
  int w_, h_;
  std::vector<uint32_t> pixels_;
};

}  // namespace

Compositor::Compositor(std::string contentRoot)
    : raster_(std::move(contentRoot), kMaxImageSide),
      sprites_(kSpriteEntries, SpriteBudget(1280, 720)),
      texts_(kTextEntries, kTextBytes),
      bands_(CompositorThreads()) {}

std::shared_ptr<const SoftImage> Compositor::Sprite(const std::string& path, int rasterW, int rasterH) {
  std::string& key = key_;
  raster_.SpriteKeyInto(path, rasterW, rasterH, key);
  if (auto img = sprites_.Find(key)) return img;
  const std::string missKey = Rasteriser::MissKey(path, key);
  // Room first: a full cache, the rasterised surface and its copy at once would be the
  // run's peak of memory.
  sprites_.MakeRoom(size_t(std::max(rasterW, 0)) * size_t(std::max(rasterH, 0)) * 4);
  SDL_Surface* surface = raster_.LoadSprite(path, rasterW, rasterH, missKey);
  if (!surface) return nullptr;
  SoftImage img = ToSoftImage(surface);
  SDL_FreeSurface(surface);
  if (img.w <= 0) {
    raster_.ReportMissing(path, missKey);
    return nullptr;
  }
  if (onSpriteRasterised) onSpriteRasterised(key, img.bytes());
  return sprites_.Insert(key, std::move(img));
}

std::shared_ptr<const SoftImage> Compositor::Text(const TextItem& item) {
  int pt = 0;
  std::string& key = key_;
  Rasteriser::TextKeyInto(item, pt, key);
  if (auto img = texts_.Find(key)) return img;
  SDL_Surface* s = Rasteriser::RenderTextLine(item, pt);
  if (!s) return nullptr;
  SoftImage img = ToSoftImage(s);
  SDL_FreeSurface(s);
  if (img.w <= 0) return nullptr;
  if (onTextRasterised) onTextRasterised(key, img.bytes());
  return texts_.Insert(key, std::move(img));
}

void Compositor::RasteriseAll(const DrawList& list) {
  frameImages_.assign(list.items.size(), nullptr);
  for (size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    if (const auto* t = std::get_if<TextItem>(&item)) {
      if (t->font && !t->text.empty() && t->color.a > 0) frameImages_[i] = Text(*t);
    } else if (const auto* s = std::get_if<SpriteItem>(&item)) {
      if (!s->image.empty()) frameImages_[i] = Sprite(s->image, s->rasterW, s->rasterH);
    } else if (const auto* tr = std::get_if<TrianglesItem>(&item)) {
      if (!tr->image.empty()) frameImages_[i] = Sprite(tr->image, tr->rasterW, tr->rasterH);
    }
  }
}

bool CoversFrame(const DrawList& list, const SoftImage* first, int w, int h) {
  if (list.items.empty() || !first || !first->opaque) return false;
  const auto* sprite = std::get_if<SpriteItem>(&list.items[0]);
  if (!sprite) return false;
  const Vec2* q = sprite->quad;
  return sprite->axisAligned && sprite->color == Color{1, 1, 1, 1} && std::min(q[0].x, q[2].x) <= 0 &&
         std::min(q[0].y, q[2].y) <= 0 && std::max(q[0].x, q[2].x) >= float(w) && std::max(q[0].y, q[2].y) >= float(h);
}

ItemRows RowsOf(const DrawItem& item, const SoftImage* img) {
  float top = HUGE_VALF, bottom = -HUGE_VALF;
  bool finite = true;
  auto take = [&](float y) {
    finite = finite && std::isfinite(y);
    top = std::min(top, y), bottom = std::max(bottom, y);
  };
  if (const auto* s = std::get_if<SpriteItem>(&item)) {
    for (const Vec2& p : s->quad) take(p.y);
    take(s->quad[1].y + s->quad[3].y - s->quad[0].y);  // the corner a rotated drawing maps to
  } else if (const auto* t = std::get_if<TrianglesItem>(&item)) {
    for (const DrawVertex& v : t->vertices) take(v.pos.y);
  } else if (const auto* text = std::get_if<TextItem>(&item)) {
    const float y = std::round(text->position.y);
    take(y), take(y + (img ? float(img->h) : 0.f));
  }
  if (!finite) return {-HUGE_VALF, HUGE_VALF};
  return {top, bottom};
}

void Compositor::Draw(const DrawList& list, uint32_t* pixels, int w, int h, int pitch, int outW, int outH) {
  sprites_.SetMaxBytes(SpriteBudget(outW, outH));
  texts_.SetMaxBytes(TextBudget(outW, outH));
  if (w <= 0 || h <= 0) return;
  RasteriseAll(list);
  // A solid backdrop over the whole frame makes clearing it first wasted work.
  const bool backdrop = CoversFrame(list, frameImages_.empty() ? nullptr : frameImages_[0].get(), w, h);
  const int rows = bands_.BandRows(h, w);
  const int bands = (h + rows - 1) / rows;
  itemRows_.resize(list.items.size());
  for (size_t i = 0; i < list.items.size(); ++i) itemRows_[i] = RowsOf(list.items[i], frameImages_[i].get());
  bands_.Run(bands, [&](int band) {
    const int top = band * rows, bottom = (band + 1) * rows;
    SoftCanvas canvas(pixels, w, h, pitch, top, bottom);
    if (!backdrop) canvas.Clear(list.clear);
    for (size_t i = 0; i < list.items.size(); ++i)
      if (!itemRows_[i].Misses(top, bottom)) std::visit(BandPainter{canvas, frameImages_[i].get()}, list.items[i]);
    if (list.monochrome) canvas.Grey();
  });
  frameImages_.clear();
}

std::unique_ptr<FrameDrawer> MakeCompositorDrawer(std::string contentRoot, int w, int h) {
  return std::make_unique<CompositorDrawer>(std::move(contentRoot), w, h);
}

}  // namespace orv
