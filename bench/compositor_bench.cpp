// Our compositor's blending paths (plain C++, SSE2, AVX2) against pixman, on the same
// frames: a rush frame and a swipe frame of a game played by the autoplay at 1920x1080,
// taken once (draw list and rasterised pictures) and composited again and again on one
// core. Each row also reports how many pixels differ from the plain path's picture.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <variant>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "battle/battle_main.h"
#include "boot/backends.h"
#include "engine/core/engine.h"
#include "engine/raster/band_pool.h"
#include "engine/raster/compositor.h"
#include "engine/raster/soft_canvas.h"
#include "playing_engine.h"

namespace {

using orv::DrawItem;
using orv::SoftCanvas;
using orv::SoftImage;
using orv::SoftSimd;
using orv::Vec2;

constexpr int kW = 1920, kH = 1080;

// A frame as the compositor gets it: the draw list and a picture for each item.
struct Dumped {
  orv::DrawList list;
  std::vector<std::shared_ptr<const SoftImage>> images;
};

// The list's pictures, made the way the compositor makes them (SVG at the raster size,
// text lines in white).
Dumped Dump(orv::Engine& e) {
  Dumped d;
  e.world().BuildDrawList(d.list);
  orv::Compositor pictures(ORVELLE_SOURCE_CONTENT_DIR);
  for (const DrawItem& item : d.list.items) {
    std::shared_ptr<const SoftImage> img;
    if (const auto* text = std::get_if<orv::TextItem>(&item)) {
      if (text->font && !text->text.empty()) img = pictures.Text(*text);
    } else if (const auto* sprite = std::get_if<orv::SpriteItem>(&item)) {
      if (!sprite->image.empty()) img = pictures.Sprite(sprite->image, sprite->rasterW, sprite->rasterH);
    } else if (const auto* tris = std::get_if<orv::TrianglesItem>(&item)) {
      if (!tris->image.empty()) img = pictures.Sprite(tris->image, tris->rasterW, tris->rasterH);
    }
    d.images.push_back(img);
  }
  return d;
}

orv::BattleMain* Battle(orv::Engine& e) {
  orv::GameObject* o = e.world().Find("BattleMain");
  return o ? o->GetComponent<orv::BattleMain>() : nullptr;
}

// The game played headless by the autoplay until `moment`, then that frame dumped.
template <class F>
Dumped DumpMoment(F moment) {
  auto e = orv::bench::PlayingEngine(kW, kH, false);
  for (int i = 0; i < 20000 && !moment(*e); ++i) e->Frame();
  for (int i = 0; i < 20 && moment(*e); ++i) e->Frame();  // well inside the moment
  if (TTF_WasInit() == 0) TTF_Init();
  return Dump(*e);
}

const Dumped& Rush() {
  static Dumped d = DumpMoment([](orv::Engine& e) { auto* b = Battle(e); return b && b->piyo_flg; });
  return d;
}
const Dumped& Swipe() {
  static Dumped d = DumpMoment([](orv::Engine& e) {
    auto* b = Battle(e);
    return b && b->StageStatus == orv::STAGE_STATUS::PLAYER_TURN && b->PlayerStatus == orv::P_TURN::PLAYER_SYIPE;
  });
  return d;
}

// Every item of the frame that reaches the band into it.
void Band(const Dumped& f, const std::vector<orv::ItemRows>& rows, SoftCanvas& canvas) {
  for (size_t i = 0; i < f.list.items.size(); ++i) {
    if (rows[i].Misses(canvas.top(), canvas.bottom())) continue;
    const DrawItem& item = f.list.items[i];
    const SoftImage* img = f.images[i].get();
    if (const auto* tris = std::get_if<orv::TrianglesItem>(&item)) {
      canvas.DrawTriangles(tris->vertices, tris->indices, img);
    } else if (const auto* text = std::get_if<orv::TextItem>(&item)) {
      if (!img) continue;
      float x = std::round(text->position.x), y = std::round(text->position.y), w = float(img->w), h = float(img->h);
      const Vec2 q[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
      canvas.DrawImage(*img, q, text->color);
    } else if (const auto& sprite = std::get<orv::SpriteItem>(item); img) {
      canvas.DrawImage(*img, sprite.quad, sprite.color);
    } else {
      canvas.FillQuad(sprite.quad, sprite.color);
    }
  }
}

// Our compositor, as the renderer drives it on one core: band after band, each skipping
// the items outside it, and no clear under a backdrop that covers the frame.
void OurCompositor(const Dumped& f, uint32_t* px, SoftSimd simd) {
  static const int bandRows = orv::BandPool(1).BandRows(kH, kW);
  const bool backdrop = orv::CoversFrame(f.list, f.images.empty() ? nullptr : f.images[0].get(), kW, kH);
  std::vector<orv::ItemRows> rows;
  for (size_t i = 0; i < f.list.items.size(); ++i) rows.push_back(orv::RowsOf(f.list.items[i], f.images[i].get()));
  for (int top = 0; top < kH; top += bandRows) {
    SoftCanvas canvas(px, kW, kH, kW, top, top + bandRows, simd);
    if (!backdrop) canvas.Clear(f.list.clear);
    Band(f, rows, canvas);
  }
}

uint8_t Byte(float v) { return v > 0 ? v >= 1 ? 255 : uint8_t(std::lround(v * 255.f)) : 0; }

// One picture (or a flat colour: a 1x1 white picture) through pixman: nearest-pixel
// affine OVER, the tint as a mask. A coloured tint cannot be a mask (component alpha
// would weigh the frame by each channel), so the picture is tinted into a copy first.
void PixmanImage(pixman_image_t* dst, const SoftImage& img, const Vec2 q[4], orv::Color tint) {
  const double e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y, e2x = q[3].x - q[0].x, e2y = q[3].y - q[0].y;
  const double det = e1x * e2y - e1y * e2x;
  if (!(std::fabs(det) > 1e-6)) return;
  const double W = img.w, H = img.h;
  const double A = e2y / det * W, B = -e2x / det * W, C = -(q[0].x * e2y - q[0].y * e2x) / det * W;
  const double D = -e1y / det * H, E = e1x / det * H, F = -(e1x * q[0].y - e1y * q[0].x) / det * H;
  float minX = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), maxX = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
  float minY = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), maxY = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
  int x0 = std::max(0, int(std::ceil(minX - 0.5f))), x1 = std::min(kW, int(std::ceil(maxX - 0.5f)));
  int y0 = std::max(0, int(std::ceil(minY - 0.5f))), y1 = std::min(kH, int(std::ceil(maxY - 0.5f)));
  if (x0 >= x1 || y0 >= y1 || !std::isfinite(A + B + C + D + E + F)) return;
  uint8_t a = Byte(tint.a), r = Byte(tint.r), g = Byte(tint.g), b = Byte(tint.b);
  if (a == 0) return;
  auto* pixels = const_cast<uint32_t*>(img.pixels.data());
  std::vector<uint32_t> tinted;
  pixman_image_t* mask = nullptr;
  if (r != 255 || g != 255 || b != 255) {
    tinted = img.pixels;
    pixman_image_t* t = pixman_image_create_bits(PIXMAN_a8r8g8b8, img.w, img.h, tinted.data(), img.w * 4);
    auto mul = [a](uint8_t c) { uint32_t v = c * a + 128; return uint16_t(((v + (v >> 8)) >> 8) * 257); };
    pixman_color_t c{mul(r), mul(g), mul(b), uint16_t(a * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(solid, 1);
    pixman_image_composite32(PIXMAN_OP_IN, solid, nullptr, t, 0, 0, 0, 0, 0, 0, img.w, img.h);
    pixman_image_unref(solid);
    pixman_image_unref(t);
    pixels = tinted.data();
  } else if (a != 255) {
    pixman_color_t c{0, 0, 0, uint16_t(a * 257)};
    mask = pixman_image_create_solid_fill(&c);
  }
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, img.w, img.h, pixels, img.w * 4);
  pixman_transform_t m;
  pixman_transform_init_identity(&m);
  m.matrix[0][0] = pixman_double_to_fixed(A), m.matrix[0][1] = pixman_double_to_fixed(B);
  m.matrix[0][2] = pixman_double_to_fixed(C), m.matrix[1][0] = pixman_double_to_fixed(D);
  m.matrix[1][1] = pixman_double_to_fixed(E), m.matrix[1][2] = pixman_double_to_fixed(F);
  pixman_image_set_transform(src, &m);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
  pixman_image_unref(src);
  if (mask) pixman_image_unref(mask);
}

// Pixman for the sprite, text and flat blits; triangles (few) through our canvas.
void Pixman(const Dumped& f, uint32_t* px) {
  static const SoftImage white{1, 1, {0xFFFFFFFFu}, true, {}};
  SoftCanvas canvas(px, kW, kH, kW, 0, kH, SoftSimd::Scalar);
  canvas.Clear(f.list.clear);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, px, kW * 4);
  for (size_t i = 0; i < f.list.items.size(); ++i) {
    const DrawItem& item = f.list.items[i];
    const SoftImage* img = f.images[i].get();
    if (const auto* tris = std::get_if<orv::TrianglesItem>(&item)) {
      canvas.DrawTriangles(tris->vertices, tris->indices, img);
    } else if (const auto* text = std::get_if<orv::TextItem>(&item)) {
      if (!img) continue;
      float x = std::round(text->position.x), y = std::round(text->position.y), w = float(img->w), h = float(img->h);
      const Vec2 q[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
      PixmanImage(dst, *img, q, text->color);
    } else {
      const auto& sprite = std::get<orv::SpriteItem>(item);
      PixmanImage(dst, img ? *img : white, sprite.quad, sprite.color);
    }
  }
  pixman_image_unref(dst);
}

enum Path { kScalar, kSse2, kAvx2, kPixman };

void Composite(const Dumped& f, uint32_t* px, Path p) {
  if (p == kPixman)
    Pixman(f, px);
  else
    OurCompositor(f, px, p == kScalar ? SoftSimd::Scalar : p == kSse2 ? SoftSimd::Sse2 : SoftSimd::Avx2);
}

void BM_Composite(benchmark::State& state, const Dumped& (*frame)(), Path path) {
  const Dumped& f = frame();
  std::vector<uint32_t> plain(size_t(kW * kH)), px(size_t(kW * kH));
  Composite(f, plain.data(), kScalar);
  for (auto _ : state) {
    Composite(f, px.data(), path);
    benchmark::ClobberMemory();
  }
  long long differ = 0;
  for (size_t i = 0; i < px.size(); ++i) differ += px[i] != plain[i];
  state.counters["items"] = double(f.list.items.size());
  state.counters["px_differ"] = double(differ);
}

BENCHMARK_CAPTURE(BM_Composite, rush_scalar, Rush, kScalar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Composite, rush_sse2, Rush, kSse2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Composite, rush_avx2, Rush, kAvx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Composite, rush_pixman, Rush, kPixman)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Composite, swipe_scalar, Swipe, kScalar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Composite, swipe_sse2, Swipe, kSse2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Composite, swipe_avx2, Swipe, kAvx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Composite, swipe_pixman, Swipe, kPixman)->Unit(benchmark::kMillisecond);

}  // namespace
