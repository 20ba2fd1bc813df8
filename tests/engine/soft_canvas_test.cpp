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

// A triangle takes exactly the pixels whose centres pass all three of its barycentric
// weights (the float test below, as the canvas computes it), however thin, tilted or far
// out its corners are: finding each row's stretch first must not lose a pixel.
TEST(SoftCanvas, TrianglesTakeExactlyThePixelsTheirWeightsPass) {
  constexpr int W = 61, H = 37;
  uint32_t seed = 777;
  auto unit = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24);
  };
  auto inside = [](Vec2 a, Vec2 b, Vec2 c, float px, float py) {
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), inv = 1.f / area;
    auto weight = [inv](Vec2 p, Vec2 q, float x, float y) { return ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)) * inv; };
    return !(weight(b, c, px, py) < 0 || weight(c, a, px, py) < 0 || weight(a, b, px, py) < 0);
  };
  struct Case {
    const char* what;
    float spread, sliver, flatten;  // corner spread, how close two corners are, how flat an edge is
  } cases[] = {{"ordinary", 60, 30, 1}, {"slivers", 80, 0.3f, 1}, {"hairlines", 200, 0.02f, 1},
               {"nearly flat edges", 70, 20, 1e-4f}, {"far corners", 4e5f, 50, 1}, {"tiny", 3, 1, 1}};
  for (const Case& c : cases)
    for (int n = 0; n < 150; ++n) {
      Vec2 a{W / 2 + (unit() - 0.5f) * c.spread, H / 2 + (unit() - 0.5f) * c.spread};
      Vec2 b{W / 2 + (unit() - 0.5f) * c.spread, H / 2 + (unit() - 0.5f) * c.spread * c.flatten};
      if (c.flatten < 1) b.y = a.y + (unit() - 0.5f) * c.flatten;
      Vec2 d{b.x + (unit() - 0.5f) * c.sliver, b.y + (unit() - 0.5f) * c.sliver};
      const float area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
      if (!(std::fabs(area) > 1e-6f)) continue;
      std::vector<uint32_t> px(size_t(W * H), kBlack);
      SoftCanvas canvas(px.data(), W, H, W, 0, H);
      canvas.DrawTriangles({{a, {1, 0, 0, 1}, {}}, {b, {1, 0, 0, 1}, {}}, {d, {1, 0, 0, 1}, {}}}, {}, nullptr);
      int wrong = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          wrong += (px[size_t(y * W + x)] == kRed) != inside(a, b, d, float(x) + 0.5f, float(y) + 0.5f);
      ASSERT_EQ(wrong, 0) << c.what << ": " << a.x << "," << a.y << " " << b.x << "," << b.y << " " << d.x << "," << d.y;
    }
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

// The SSE2 and AVX2 paths must give the plain path's bytes exactly, whatever they blend:
// every kind of alpha, widths that leave a tail, rows that start off any alignment, tints;
// and neither skipping an image's empty margins and stretches nor cutting the frame into
// bands may change a pixel.
// (A path the CPU lacks runs as the best it has, which still has to agree.)
TEST(SoftCanvas, SimdPathsGiveTheScalarBytes) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const uint8_t alphas[] = {0, 255, 1, 128, 254, 77, 0, 0, 255, 255, 255, 2, 0, 200};
  // Straight ARGB pictures with runs of every alpha above, and empty margins.
  auto picture = [&](int w, int h, bool opaque = false) {
    std::vector<uint32_t> rows(size_t(w * h));
    for (int i = 0; i < w * h; ++i) {
      bool margin = i % w == 0 || i % w >= w - 2;
      uint32_t a = opaque ? 255 : margin ? 0 : alphas[size_t(next() >> 8) % sizeof alphas];
      rows[size_t(i)] = (a << 24) | (next() & 0xFFFFFFu);
    }
    return SoftImage::FromStraightArgb(rows.data(), w, h, w * 4);
  };
  // A sparse overlay: short covered stretches with gaps on both sides of the length
  // drawing bridges, and an empty row.
  auto sparse = [&](int w, int h) {
    std::vector<uint32_t> rows(size_t(w * h));
    for (int i = 0; i < w * h; ++i) {
      const int x = i % w, y = i / w, period = 17 + 3 * y;
      uint32_t a = y == 2 || (x + 5 * y) % period >= 3 ? 0 : alphas[size_t(next() >> 8) % sizeof alphas] | 1u;
      rows[size_t(i)] = (a << 24) | (next() & 0xFFFFFFu);
    }
    return SoftImage::FromStraightArgb(rows.data(), w, h, w * 4);
  };
  const SoftImage images[] = {picture(19, 7), picture(45, 3), picture(1, 1), picture(8, 8), sparse(45, 6)};
  ASSERT_GT(images[4].spans.size(), size_t(images[4].h) * 2) << "the sparse picture has rows of several stretches";
  SoftImage solid = picture(9, 5, true);
  ASSERT_TRUE(solid.opaque);
  const Color tints[] = {{1, 1, 1, 1}, {1, 1, 1, 0.5f}, {1, 1, 1, 0.004f}, {1, 0.5f, 0.25f, 1}, {0.3f, 1, 0.7f, 0.6f}};
  struct Shape {
    const char* what;
    Vec2 q[4];
  } shapes[] = {
      {"one to one", {{3, 1}, {22, 1}, {22, 8}, {3, 8}}},
      {"one to one, odd start, clipped", {{-5, -2}, {40, -2}, {40, 5}, {-5, 5}}},
      {"scaled up", {{1, 0}, {36, 0}, {36, 11}, {1, 11}}},
      {"scaled down", {{2, 2}, {9, 2}, {9, 5}, {2, 5}}},
      {"mirrored", {{30, 0}, {5, 0}, {5, 9}, {30, 9}}},
      {"rotated", {{18, -4}, {34, 6}, {20, 16}, {4, 6}}},
      {"tilted a little", {{0, 1}, {35, 3}, {34, 10}, {-1, 8}}},
  };
  constexpr int W = 37, H = 11, Pitch = 41;
  // Drawn band by band (`bandRows` at a time, as the compositor draws), or whole (H rows).
  auto render = [&](SoftSimd simd, const SoftImage& img, const Shape& shape, Color tint, int bandRows = 11) {
    // One pixel in from the allocation: rows start off every 16- and 32-byte boundary.
    std::vector<uint32_t> buffer(size_t(Pitch * H + 1));
    uint32_t frameSeed = 99;
    auto unit = [&frameSeed] {
      frameSeed = frameSeed * 1664525u + 1013904223u;
      return float(frameSeed >> 8) / float(1 << 24);
    };
    for (uint32_t& p : buffer) p = PremultipliedArgb({unit(), unit(), unit(), unit()});  // premultiplied too
    for (int top = 0; top < H; top += bandRows) {
      SoftCanvas canvas(buffer.data() + 1, W, H, Pitch, top, top + bandRows, simd);
      canvas.DrawImage(img, shape.q, tint);
      canvas.FillQuad(shape.q, {tint.b, tint.r, tint.g, tint.a * 0.7f});
    }
    return buffer;
  };
  for (const SoftImage* img : std::initializer_list<const SoftImage*>{&images[0], &images[1], &images[2], &images[3], &images[4], &solid})
    for (const Shape& shape : shapes)
      for (Color tint : tints) {
        SCOPED_TRACE(::testing::Message() << shape.what << ", image " << img->w << "x" << img->h << ", tint "
                                          << tint.r << " " << tint.g << " " << tint.b << " " << tint.a);
        std::vector<uint32_t> plain = render(SoftSimd::Scalar, *img, shape, tint);
        EXPECT_EQ(render(SoftSimd::Sse2, *img, shape, tint), plain) << "SSE2";
        EXPECT_EQ(render(SoftSimd::Avx2, *img, shape, tint), plain) << "AVX2";
        EXPECT_EQ(render(SoftSimd::Avx2, *img, shape, tint, 1), plain) << "AVX2, a band a row";
        EXPECT_EQ(render(SoftSimd::Sse2, *img, shape, tint, 4), plain) << "SSE2, bands of four rows";
        // Skipping the empty margins and stretches the image knows of changes nothing either.
        SoftImage whole = *img;
        whole.runs.clear();
        whole.spanRows.clear();
        whole.spans.clear();
        EXPECT_EQ(render(SoftSimd::Scalar, whole, shape, tint), plain) << "margins not skipped";
        EXPECT_EQ(render(SoftSimd::Avx2, whole, shape, tint), plain) << "margins not skipped, AVX2";
      }
}

}  // namespace
}  // namespace orv
