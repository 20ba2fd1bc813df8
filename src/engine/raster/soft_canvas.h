#pragma once
// Our own pixel compositor for machines without a GPU. SDL's software renderer copies a
// scaled or tinted sprite through a temporary surface and rasterises rotated quads at
// tens of nanoseconds a pixel; a battle at 1920x1080 did not fit in a frame. This one
// draws straight into the frame's pixels, and only into one horizontal band, so several
// threads can share a frame.
//
// Pixels are 32-bit ARGB with premultiplied alpha. Sampling is nearest-pixel, like the
// software renderer it replaces. Blending runs 4 or 8 pixels at a time where the CPU has
// SSE2 or AVX2, with the same rounding as the plain C++ path, so every path gives the
// same bytes.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace orv {

struct DrawVertex;

// A rasterised sprite or text line: premultiplied ARGB, rows packed.
struct SoftImage {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  bool opaque = false;  // every pixel fully covered: copies need no blending
  // Per row, the first covered column and one past the last (two entries a row), so
  // drawing skips a sprite's empty margins. Empty: not known, every row is whole.
  std::vector<int32_t> runs;
  // Per row, the covered stretches (start, end pairs; gaps of fewer than kSpanGap empty
  // pixels are bridged): row y's are spans[spanRows[y]] up to spans[spanRows[y + 1]].
  // A sparse overlay's empty stretches are then neither read nor blended. Empty: not known.
  std::vector<uint32_t> spanRows;
  std::vector<int32_t> spans;
  static constexpr int kSpanGap = 16;
  // The box of every covered pixel (half-open; empty when nothing is), known with `runs`:
  // a rotated drawing skips what maps outside it without looking at every row again.
  int coverX0 = 0, coverY0 = 0, coverX1 = 0, coverY1 = 0;

  // Takes straight (not premultiplied) ARGB rows with the given pitch in bytes.
  static SoftImage FromStraightArgb(const uint32_t* rows, int w, int h, int pitchBytes);
  size_t bytes() const {
    return pixels.size() * sizeof(uint32_t) + runs.size() * sizeof(int32_t) + spanRows.size() * sizeof(uint32_t) +
           spans.size() * sizeof(int32_t);
  }
};

// The blending code a canvas runs: plain C++ (any CPU, and the browser), or SIMD.
enum class SoftSimd { Scalar, Sse2, Avx2 };
// The fastest this CPU can run.
SoftSimd BestSoftSimd();

// A frame's pixels (not owned) and the band of rows this canvas may touch.
class SoftCanvas {
 public:
  SoftCanvas(uint32_t* pixels, int w, int h, int pitchPixels, int bandTop, int bandBottom,
             SoftSimd simd = BestSoftSimd());

  void Clear(Color c);
  // A flat colour in the quad (corners top-left, top-right, bottom-right, bottom-left).
  void FillQuad(const Vec2 quad[4], Color c);
  // `image` mapped onto the quad (an affine map through corners 0, 1 and 3), multiplied by `tint`.
  void DrawImage(const SoftImage& image, const Vec2 quad[4], Color tint);
  // Triangles with per-vertex colours, optionally textured (uv 0..1 over `texture`).
  // `indices` empty means the vertices taken three at a time; bad indices are skipped.
  void DrawTriangles(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices,
                     const SoftImage* texture);
  // Turns the band grey (Rec. 601 luma).
  void Grey();
  // The band's rows (half-open).
  int top() const { return top_; }
  int bottom() const { return bottom_; }

 private:
  struct Bounds {
    int x0, y0, x1, y1;  // half-open
  };
  Bounds Clip(float minX, float minY, float maxX, float maxY) const;
  void DrawImageAxisAligned(const SoftImage& image, const Vec2 quad[4], Color tint);
  void DrawImageAffine(const SoftImage& image, const Vec2 quad[4], Color tint);
  void WarmSource(const SoftImage& image, double A, double B, double C, double D, double E, double F, const Bounds& b,
                  double boxX0, double boxY0, double boxX1, double boxY1);
  void Triangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const SoftImage* texture);
  uint32_t* Row(int y) { return pixels_ + size_t(y) * size_t(pitch_); }

  uint32_t* pixels_;
  int w_, h_, pitch_;
  int top_, bottom_;
  SoftSimd simd_;
  uint32_t warmSink_ = 0;  // what WarmSource read, kept so the reads are not dropped
};

// Premultiplied ARGB of a colour with straight components in 0..1.
uint32_t PremultipliedArgb(Color c);

}  // namespace orv
