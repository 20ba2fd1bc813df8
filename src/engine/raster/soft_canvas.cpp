#include "engine/raster/soft_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend.h"

namespace orv {
namespace {

// a * b / 255, rounded, for 8-bit values.
inline uint32_t Mul8(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// Every channel of `p` times k / 255, two channels at a time.
inline uint32_t Scale(uint32_t p, uint32_t k) {
  uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Premultiplied `s` over `d`. Channels of a premultiplied pixel never exceed its alpha,
// so the sum stays within 8 bits.
inline uint32_t Over(uint32_t s, uint32_t d) { return s + Scale(d, 255 - (s >> 24)); }

// Over for sprite pixels, most of which are either empty or solid.
inline void Blend(uint32_t s, uint32_t& d) {
  uint32_t a = s >> 24;
  if (a == 255)
    d = s;
  else if (a != 0)
    d = Over(s, d);
}

uint32_t Byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return uint32_t(std::lround(v * 255.f));
}

// A tint split so a pixel costs the least: white tints only scale by alpha.
struct Tint {
  uint32_t r, g, b, a;  // r, g, b already include a
  bool white;

  explicit Tint(Color c) {
    a = Byte(c.a);
    uint32_t cr = Byte(c.r), cg = Byte(c.g), cb = Byte(c.b);
    white = cr == 255 && cg == 255 && cb == 255;
    r = Mul8(cr, a), g = Mul8(cg, a), b = Mul8(cb, a);
  }
  uint32_t Apply(uint32_t p) const {
    if (white) return a == 255 ? p : Scale(p, a);
    return (Mul8(p >> 24, a) << 24) | (Mul8((p >> 16) & 255, r) << 16) | (Mul8((p >> 8) & 255, g) << 8) |
           Mul8(p & 255, b);
  }
};

// The pixel index v falls in (floor), held inside 0..n-1; NaN and infinities included.
inline int Index(double v, int n) {
  if (!(v >= 0)) return 0;
  if (v >= double(n - 1)) return n - 1;
  return int(v);
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// The quad is an unrotated rectangle (possibly mirrored).
bool AxisAligned(const Vec2 q[4]) {
  return Near(q[0].y, q[1].y) && Near(q[3].y, q[2].y) && Near(q[0].x, q[3].x) && Near(q[1].x, q[2].x);
}

}  // namespace

uint32_t PremultipliedArgb(Color c) {
  uint32_t a = Byte(c.a);
  return (a << 24) | (Mul8(Byte(c.r), a) << 16) | (Mul8(Byte(c.g), a) << 8) | Mul8(Byte(c.b), a);
}

SoftImage SoftImage::FromStraightArgb(const uint32_t* rows, int w, int h, int pitchBytes) {
  SoftImage img;
  if (!rows || w <= 0 || h <= 0 || pitchBytes < w * 4) return img;
  img.w = w, img.h = h;
  img.pixels.resize(size_t(w) * size_t(h));
  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(rows) + size_t(y) * size_t(pitchBytes));
    uint32_t* dst = &img.pixels[size_t(y) * size_t(w)];
    for (int x = 0; x < w; ++x) {
      uint32_t p = src[x], a = p >> 24;
      opaque = opaque && a == 255;
      dst[x] = a == 255 ? p : (a << 24) | (Scale(p, a) & 0x00FFFFFFu);
    }
  }
  img.opaque = opaque;
  return img;
}

SoftCanvas::SoftCanvas(uint32_t* pixels, int w, int h, int pitchPixels, int bandTop, int bandBottom)
    : pixels_(pixels), w_(std::max(w, 0)), h_(std::max(h, 0)), pitch_(pitchPixels) {
  top_ = std::clamp(bandTop, 0, h_);
  bottom_ = std::clamp(bandBottom, top_, h_);
  if (!pixels_ || pitch_ < w_) w_ = h_ = top_ = bottom_ = 0;
}

SoftCanvas::Bounds SoftCanvas::Clip(float minX, float minY, float maxX, float maxY) const {
  Bounds b;
  // NaN and huge coordinates land outside the frame instead of overflowing an int.
  auto col = [&](float v) { return std::isnan(v) ? 0 : int(std::clamp(std::ceil(v - 0.5f), 0.f, float(w_))); };
  auto row = [&](float v) {
    return std::isnan(v) ? top_ : int(std::clamp(std::ceil(v - 0.5f), float(top_), float(bottom_)));
  };
  b.x0 = col(minX), b.x1 = col(maxX), b.y0 = row(minY), b.y1 = row(maxY);
  if (b.x1 < b.x0) b.x1 = b.x0;
  if (b.y1 < b.y0) b.y1 = b.y0;
  return b;
}

void SoftCanvas::Clear(Color c) {
  uint32_t p = PremultipliedArgb(c) | 0xFF000000u;
  for (int y = top_; y < bottom_; ++y) std::fill(Row(y), Row(y) + w_, p);
}

void SoftCanvas::FillQuad(const Vec2 q[4], Color c) {
  uint32_t s = PremultipliedArgb(c);
  if (s >> 24 == 0) return;
  if (!AxisAligned(q)) {
    static const SoftImage white{1, 1, {0xFFFFFFFFu}, true};
    DrawImage(white, q, c);
    return;
  }
  Bounds b = Clip(std::min(q[0].x, q[2].x), std::min(q[0].y, q[2].y), std::max(q[0].x, q[2].x), std::max(q[0].y, q[2].y));
  uint32_t keep = 255 - (s >> 24);
  for (int y = b.y0; y < b.y1; ++y) {
    uint32_t* d = Row(y);
    if (keep == 0) {
      std::fill(d + b.x0, d + b.x1, s);
    } else {
      for (int x = b.x0; x < b.x1; ++x) d[x] = s + Scale(d[x], keep);
    }
  }
}

void SoftCanvas::DrawImage(const SoftImage& image, const Vec2 q[4], Color tint) {
  if (image.w <= 0 || image.h <= 0 || image.pixels.size() < size_t(image.w) * size_t(image.h)) return;
  if (Byte(tint.a) == 0) return;
  if (AxisAligned(q))
    DrawImageAxisAligned(image, q, tint);
  else
    DrawImageAffine(image, q, tint);
}

void SoftCanvas::DrawImageAxisAligned(const SoftImage& image, const Vec2 q[4], Color tint) {
  float spanX = q[1].x - q[0].x, spanY = q[3].y - q[0].y;
  if (std::fabs(spanX) < 1e-3f || std::fabs(spanY) < 1e-3f) return;
  Bounds b = Clip(std::min(q[0].x, q[1].x), std::min(q[0].y, q[3].y), std::max(q[0].x, q[1].x), std::max(q[0].y, q[3].y));
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
  const Tint t(tint);
  // Source column of every destination column: scaling and mirroring in one table.
  const float du = float(image.w) / spanX, dv = float(image.h) / spanY;
  columns_.resize(size_t(b.x1 - b.x0));
  for (int x = b.x0; x < b.x1; ++x)
    columns_[size_t(x - b.x0)] = Index((double(x) + 0.5 - q[0].x) * du, image.w);
  // One to one (the usual case: sprites are rasterised at their drawn size): rows copy.
  const bool straight = columns_.back() - columns_.front() == b.x1 - b.x0 - 1 && spanX > 0;
  const bool copy = straight && image.opaque && t.white && t.a == 255;
  const int* cols = columns_.data();
  const int n = b.x1 - b.x0;
  for (int y = b.y0; y < b.y1; ++y) {
    int v = Index((double(y) + 0.5 - q[0].y) * dv, image.h);
    const uint32_t* src = &image.pixels[size_t(v) * size_t(image.w)];
    uint32_t* d = Row(y) + b.x0;
    if (copy) {
      std::memcpy(d, src + cols[0], size_t(n) * sizeof(uint32_t));
    } else if (straight) {
      src += cols[0];
      if (t.white && t.a == 255)
        for (int i = 0; i < n; ++i) Blend(src[i], d[i]);
      else
        for (int i = 0; i < n; ++i)
          if (src[i] >> 24) Blend(t.Apply(src[i]), d[i]);
    } else {
      for (int i = 0; i < n; ++i)
        if (uint32_t p = src[cols[i]]; p >> 24) Blend(t.Apply(p), d[i]);
    }
  }
}

void SoftCanvas::DrawImageAffine(const SoftImage& image, const Vec2 q[4], Color tint) {
  // p = q0 + s * (q1 - q0) + t * (q3 - q0); invert for s and t, in source pixels.
  const double e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y, e2x = q[3].x - q[0].x, e2y = q[3].y - q[0].y;
  const double det = e1x * e2y - e1y * e2x;
  if (!(std::fabs(det) > 1e-6)) return;
  const double W = image.w, H = image.h;
  const double A = e2y / det * W, B = -e2x / det * W, C = -(q[0].x * e2y - q[0].y * e2x) / det * W;
  const double D = -e1y / det * H, E = e1x / det * H, F = -(e1x * q[0].y - e1y * q[0].x) / det * H;
  for (double k : {A, B, C, D, E, F})
    if (!std::isfinite(k)) return;
  const float cx[4] = {q[0].x, q[1].x, q[3].x, float(q[1].x + q[3].x - q[0].x)};
  const float cy[4] = {q[0].y, q[1].y, q[3].y, float(q[1].y + q[3].y - q[0].y)};
  Bounds b = Clip(*std::min_element(cx, cx + 4), *std::min_element(cy, cy + 4), *std::max_element(cx, cx + 4),
                  *std::max_element(cy, cy + 4));
  const Tint t(tint);
  for (int y = b.y0; y < b.y1; ++y) {
    const double py = y + 0.5;
    // The centres x + 0.5 where 0 <= u < W and 0 <= v < H.
    double lo = b.x0 + 0.5, hi = b.x1 - 0.5;
    auto limit = [&](double slope, double at0, double size) {
      if (std::fabs(slope) < 1e-12) {
        if (at0 < 0 || at0 >= size) hi = lo - 1;
        return;
      }
      double a = (0 - at0) / slope, z = (size - at0) / slope;
      lo = std::max(lo, std::min(a, z));
      hi = std::min(hi, std::max(a, z));
    };
    limit(A, B * py + C, W);
    limit(D, E * py + F, H);
    if (hi < lo) continue;
    int x0 = std::max(b.x0, int(std::ceil(lo - 0.5))), x1 = std::min(b.x1, int(std::floor(hi - 0.5)) + 1);
    uint32_t* d = Row(y);
    // Walk the span in 16.16 fixed point; the span keeps u and v inside the image, and
    // the clamp catches the rounding at its ends, so no read leaves the image.
    const double u0 = A * (x0 + 0.5) + B * py + C, v0 = D * (x0 + 0.5) + E * py + F;
    int64_t u = int64_t(std::clamp(u0, 0.0, W) * 65536.0), v = int64_t(std::clamp(v0, 0.0, H) * 65536.0);
    const int64_t du = int64_t(A * 65536.0), dv = int64_t(D * 65536.0);
    const int64_t maxU = int64_t(image.w - 1), maxV = int64_t(image.h - 1);
    const uint32_t* src = image.pixels.data();
    const size_t stride = size_t(image.w);
    for (int x = x0; x < x1; ++x, u += du, v += dv) {
      int64_t iu = std::clamp(u >> 16, int64_t(0), maxU), iv = std::clamp(v >> 16, int64_t(0), maxV);
      if (uint32_t p = src[size_t(iv) * stride + size_t(iu)]; p >> 24) Blend(t.Apply(p), d[x]);
    }
  }
}

void SoftCanvas::DrawTriangles(const std::vector<DrawVertex>& vertices, const std::vector<int>& indices,
                               const SoftImage* texture) {
  if (texture && (texture->w <= 0 || texture->h <= 0)) texture = nullptr;
  const size_t n = vertices.size();
  if (indices.empty()) {
    for (size_t i = 0; i + 2 < n; i += 3) Triangle(vertices[i], vertices[i + 1], vertices[i + 2], texture);
    return;
  }
  auto valid = [n](int i) { return i >= 0 && size_t(i) < n; };
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (valid(a) && valid(b) && valid(c)) Triangle(vertices[size_t(a)], vertices[size_t(b)], vertices[size_t(c)], texture);
  }
}

void SoftCanvas::Triangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const SoftImage* texture) {
  const float area = (b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (b.pos.y - a.pos.y) * (c.pos.x - a.pos.x);
  if (!(std::fabs(area) > 1e-6f) || !std::isfinite(area)) return;
  Bounds bb = Clip(std::min({a.pos.x, b.pos.x, c.pos.x}), std::min({a.pos.y, b.pos.y, c.pos.y}),
                   std::max({a.pos.x, b.pos.x, c.pos.x}), std::max({a.pos.y, b.pos.y, c.pos.y}));
  const float inv = 1.f / area;
  // Barycentric weight of each corner at a point, as a linear function of x and y.
  auto weight = [inv](Vec2 p, Vec2 q, float x, float y) { return ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)) * inv; };
  const bool flat = a.color == b.color && b.color == c.color && !texture;
  const uint32_t flatPixel = PremultipliedArgb(a.color);
  for (int y = bb.y0; y < bb.y1; ++y) {
    const float py = float(y) + 0.5f;
    uint32_t* d = Row(y);
    for (int x = bb.x0; x < bb.x1; ++x) {
      const float px = float(x) + 0.5f;
      float wa = weight(b.pos, c.pos, px, py), wb = weight(c.pos, a.pos, px, py), wc = weight(a.pos, b.pos, px, py);
      if (wa < 0 || wb < 0 || wc < 0) continue;
      if (flat) {
        d[x] = Over(flatPixel, d[x]);
        continue;
      }
      Color col{wa * a.color.r + wb * b.color.r + wc * c.color.r, wa * a.color.g + wb * b.color.g + wc * c.color.g,
                wa * a.color.b + wb * b.color.b + wc * c.color.b, wa * a.color.a + wb * b.color.a + wc * c.color.a};
      uint32_t s;
      if (texture) {
        float u = wa * a.uv.x + wb * b.uv.x + wc * c.uv.x, v = wa * a.uv.y + wb * b.uv.y + wc * c.uv.y;
        int iu = Index(double(u) * texture->w, texture->w), iv = Index(double(v) * texture->h, texture->h);
        s = Tint(col).Apply(texture->pixels[size_t(iv) * size_t(texture->w) + size_t(iu)]);
      } else {
        s = PremultipliedArgb(col);
      }
      d[x] = Over(s, d[x]);
    }
  }
}

void SoftCanvas::Grey() {
  for (int y = top_; y < bottom_; ++y) {
    uint32_t* d = Row(y);
    for (int x = 0; x < w_; ++x) {
      uint32_t p = d[x], r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
      uint32_t l = (77 * r + 150 * g + 29 * bl + 128) >> 8;
      d[x] = 0xFF000000u | (l << 16) | (l << 8) | l;
    }
  }
}

}  // namespace orv
