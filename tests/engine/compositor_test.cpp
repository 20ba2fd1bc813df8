// The compositor cuts a frame into bands (many even on one thread) and each band draws
// only the items whose rows it holds: the picture must be the one a single canvas over
// the whole frame draws, whatever straddles a band's edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/raster/band_pool.h"
#include "engine/raster/compositor.h"
#include "engine/raster/soft_canvas.h"

namespace orv {
namespace {

SpriteItem Flat(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
  SpriteItem s;
  s.quad[0] = a, s.quad[1] = b, s.quad[2] = c, s.quad[3] = d;
  s.axisAligned = a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x;
  s.color = color;
  return s;
}

TEST(Compositor, BandsGiveTheWholeFramesPicture) {
  // Long rows make short bands: this frame is cut every few rows.
  constexpr int W = 4096, H = 120;
  const int bandRows = BandPool(1).BandRows(H, W);
  ASSERT_LT(bandRows, 40) << "the frame must be cut into several bands";
  const float edge = float(bandRows);  // a band's first row, then the next band's
  DrawList list;
  list.clear = {0.1f, 0.2f, 0.3f, 1};
  const Color red{1, 0, 0, 0.6f}, green{0, 1, 0, 1}, blue{0, 0, 1, 0.5f};
  auto rect = [&](float x0, float y0, float x1, float y1, Color c) {
    list.items.push_back(Flat({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, c));
  };
  // Rows ending and starting just around a band's edge, half a row either side (pixel
  // centres decide which rows a drawing takes).
  for (float off : {-0.6f, -0.5f, -0.4f, 0.f, 0.4f, 0.5f, 0.6f}) {
    const float x = 40 + 60 * (off + 1);
    rect(x, edge - 3, x + 20, edge + off, red);
    rect(x + 25, edge + off, x + 45, edge + 4, blue);
    rect(x, 2 * edge + off - 0.2f, x + 50, 2 * edge + off + 0.9f, green);  // about one row high
  }
  // A rotated quad (the affine walk) across several bands, and one nearly flat.
  list.items.push_back(Flat({500, 3}, {900, 60}, {850, 110}, {450, 53}, blue));
  list.items.push_back(Flat({1000, edge - 0.3f}, {3000, edge + 1.2f}, {3000, edge + 2.4f}, {1000, edge + 0.9f}, red));
  // Triangles over band edges: one that touches a single row, one over many.
  TrianglesItem tris;
  tris.vertices = {{{3100, edge - 0.45f}, green, {}}, {{3400, edge + 0.55f}, green, {}}, {{3200, edge + 0.6f}, green, {}},
                   {{3500, 1}, red, {}},           {{4000, 50}, blue, {}},         {{3600, 118}, green, {}}};
  list.items.push_back(tris);
  // Past the frame's edges.
  rect(-50, -30, 120, 5, green);
  rect(3900, H - 2.6f, 4200, H + 40, red);

  std::vector<uint32_t> whole(size_t(W) * H), banded(size_t(W) * H);
  SoftCanvas canvas(whole.data(), W, H, W, 0, H);
  canvas.Clear(list.clear);
  for (const DrawItem& item : list.items) {
    if (const auto* s = std::get_if<SpriteItem>(&item)) canvas.FillQuad(s->quad, s->color);
    if (const auto* t = std::get_if<TrianglesItem>(&item)) canvas.DrawTriangles(t->vertices, t->indices, nullptr);
  }
  Compositor compositor("");
  compositor.Draw(list, banded.data(), W, H, W, W, H);
  size_t differ = 0, first = whole.size();
  for (size_t i = 0; i < whole.size(); ++i)
    if (whole[i] != banded[i]) ++differ, first = std::min(first, i);
  EXPECT_EQ(differ, 0u) << "first at x " << first % W << ", y " << first / W;
}

}  // namespace
}  // namespace orv
