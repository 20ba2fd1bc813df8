// The software compositor: where pixels land, how they blend, and that nothing it is
// given can make it write outside its band or read outside an image.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/backend.h"
#include "engine/raster/soft_canvas.h"

namespace orv {
namespace {

constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// A small frame with guard rows around it; the guards must stay untouched.
struct Frame {
  static constexpr int W = 8, H = 8, Guard = 8 * 2;
  std::vector<uint32_t> buffer = std::vector<uint32_t>(size_t(W * H + 2 * Guard), 0xDEADBEEFu);
  uint32_t* pixels() { return buffer.data() + Guard; }
  uint32_t at(int x, int y) { return pixels()[y * W + x]; }
  SoftCanvas Canvas(int top = 0, int bottom = H) { return SoftCanvas(pixels(), W, H, W, top, bottom); }
  bool GuardsIntact() const {
    for (int i = 0; i < Guard; ++i)
      if (buffer[size_t(i)] != 0xDEADBEEFu || buffer[buffer.size() - 1 - size_t(i)] != 0xDEADBEEFu) return false;
    return true;
  }
};

// A 2x2 image: red green / blue white.
SoftImage Checker(uint8_t alpha = 255) {
  uint32_t a = uint32_t(alpha) << 24;
  uint32_t rows[4] = {a | 0xFF0000u, a | 0x00FF00u, a | 0x0000FFu, a | 0xFFFFFFu};
  return SoftImage::FromStraightArgb(rows, 2, 2, 8);
}

void Quad(Vec2 q[4], float x0, float y0, float x1, float y1) {
  q[0] = {x0, y0}, q[1] = {x1, y0}, q[2] = {x1, y1}, q[3] = {x0, y1};
}

TEST(SoftCanvas, PlacesScalesAndMirrorsImages) {
  SoftImage img = Checker();
  ASSERT_TRUE(img.opaque);
  Vec2 q[4];
  struct Case {
    const char* what;
    float x0, y0, x1, y1;
    int px, py;
    uint32_t want;
  } cases[] = {
      {"one to one, top left", 2, 2, 4, 4, 2, 2, kRed},
      {"one to one, bottom right", 2, 2, 4, 4, 3, 3, 0xFFFFFFFFu},
      {"just outside stays clear", 2, 2, 4, 4, 4, 4, kBlack},
      {"scaled x2", 0, 0, 4, 4, 1, 1, kRed},
      {"scaled x2, other quarter", 0, 0, 4, 4, 2, 1, kGreen},
      {"mirrored left-right", 4, 0, 0, 4, 0, 0, kGreen},
      {"mirrored top-bottom", 0, 4, 4, 0, 0, 0, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f;
    SoftCanvas canvas = f.Canvas();
    canvas.Clear({0, 0, 0, 1});
    Quad(q, c.x0, c.y0, c.x1, c.y1);
    canvas.DrawImage(img, q, {1, 1, 1, 1});
    EXPECT_EQ(f.at(c.px, c.py), c.want);
    EXPECT_TRUE(f.GuardsIntact());
  }
}

TEST(SoftCanvas, RotatedQuarterTurnMapsCornersRound) {
  SoftImage img = Checker();
  Frame f;
  SoftCanvas canvas = f.Canvas();
  canvas.Clear({0, 0, 0, 1});
  // Image top edge runs down the right side: top-left corner at (4, 0).
  Vec2 q[4] = {{4, 0}, {4, 4}, {0, 4}, {0, 0}};
  canvas.DrawImage(img, q, {1, 1, 1, 1});
  EXPECT_EQ(f.at(3, 0), kRed);
  EXPECT_EQ(f.at(3, 3), kGreen);
  EXPECT_EQ(f.at(0, 0), kBlue);
  EXPECT_EQ(f.at(0, 3), 0xFFFFFFFFu);
  EXPECT_EQ(f.at(5, 5), kBlack);
}

TEST(SoftCanvas, BlendsPremultipliedWithTintAndAlpha) {
  Frame f;
  SoftCanvas canvas = f.Canvas();
  canvas.Clear({0, 0, 0, 1});
  Vec2 q[4];
  Quad(q, 0, 0, 2, 2);
  // Half-transparent white image pixels, tinted red at full alpha: half red over black.
  canvas.DrawImage(Checker(128), q, {1, 0, 0, 1});
  uint32_t p = f.at(1, 1);
  EXPECT_NEAR(double((p >> 16) & 255), 128, 1);
  EXPECT_EQ((p >> 8) & 255, 0u);
  EXPECT_EQ(p & 255, 0u);
  // A 25% white fill over that pixel.
  canvas.FillQuad(q, {1, 1, 1, 0.25f});
  p = f.at(1, 1);
  EXPECT_NEAR(double((p >> 16) & 255), 128 * 0.75 + 64, 1.5);
  EXPECT_NEAR(double(p & 255), 64, 1.5);
  EXPECT_EQ(p >> 24, 255u);
}

TEST(SoftCanvas, DrawsOnlyInsideItsBand) {
  Frame f;
  f.Canvas().Clear({0, 0, 0, 1});
  SoftCanvas band = f.Canvas(2, 5);
  Vec2 q[4];
  Quad(q, 0, 0, 8, 8);
  band.FillQuad(q, {0, 0, 1, 1});
  Vec2 tilted[4] = {{4, -2}, {10, 4}, {4, 10}, {-2, 4}};
  band.DrawImage(Checker(), tilted, {1, 1, 1, 1});
  band.Grey();
  for (int y = 0; y < Frame::H; ++y) EXPECT_EQ(f.at(7, y) == kBlack, y < 2 || y >= 5) << "row " << y;
}

TEST(SoftCanvas, TrianglesCoverHalfASquareAndSkipBadIndices) {
  Frame f;
  SoftCanvas canvas = f.Canvas();
  canvas.Clear({0, 0, 0, 1});
  Color red{1, 0, 0, 1};
  std::vector<DrawVertex> v = {{{0, 0}, red, {}}, {{8, 0}, red, {}}, {{0, 8}, red, {}}};
  canvas.DrawTriangles(v, {0, 1, 2, 0, 7, -1}, nullptr);
  int covered = 0;
  for (int y = 0; y < Frame::H; ++y)
    for (int x = 0; x < Frame::W; ++x) covered += f.at(x, y) == kRed;
  EXPECT_EQ(covered, 36);  // the pixel centres on or above the diagonal x + y = 8
  EXPECT_EQ(f.at(0, 0), kRed);
  EXPECT_EQ(f.at(7, 7), kBlack);
  EXPECT_TRUE(f.GuardsIntact());
}

TEST(SoftCanvas, WildGeometryNeverWritesOutsideTheFrame) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float wild[][8] = {
      {-1e30f, -1e30f, 1e30f, -1e30f, 1e30f, 1e30f, -1e30f, 1e30f},
      {nan, 0, 4, 0, 4, 4, nan, 4},
      {0, 0, inf, 0, inf, inf, 0, inf},
      {3, 3, 3, 3, 3, 3, 3, 3},          // a point
      {0, 0, 1e-7f, 1e9f, 0, 1e9f, -1e-7f, 0},  // a sliver
  };
  SoftImage img = Checker(200);
  for (const auto& w : wild) {
    Frame f;
    SoftCanvas canvas = f.Canvas();
    Vec2 q[4] = {{w[0], w[1]}, {w[2], w[3]}, {w[4], w[5]}, {w[6], w[7]}};
    canvas.DrawImage(img, q, {1, 1, 1, 1});
    canvas.FillQuad(q, {1, 0, 0, 0.5f});
    std::vector<DrawVertex> v = {{q[0], {}, {}}, {q[1], {}, {2, -3}}, {q[2], {}, {nan, 9}}};
    canvas.DrawTriangles(v, {}, &img);
    EXPECT_TRUE(f.GuardsIntact());
  }
}

}  // namespace
}  // namespace orv
