#include "engine/raster/soft_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
  bool identity() const { return white && a == 255; }
  // The multiplier of each channel, in the pixel's byte order (what SIMD multiplies by).
  uint32_t Factors() const { return white ? a * 0x01010101u : (a << 24) | (r << 16) | (g << 8) | b; }
};

// The row kernels, one set per kind of CPU. Each gives the bytes the plain one gives:
// the same a * b / 255 rounding, channel by channel. The plain one skips pixels with no
// alpha; SIMD blends them, which leaves the frame as it was because a premultiplied
// pixel with no alpha is all zero (and no channel exceeds its alpha, so sums never carry).
//
// BlendRow: n source pixels, tinted, over n frame pixels.
// FillRow: a premultiplied colour `s` over n frame pixels (`keep` = 255 - its alpha).
using BlendRowFn = void (*)(const uint32_t* src, uint32_t* d, int n, const Tint& t);
using FillRowFn = void (*)(uint32_t s, uint32_t keep, uint32_t* d, int n);

void BlendRowScalar(const uint32_t* src, uint32_t* d, int n, const Tint& t) {
  if (t.identity())
    for (int i = 0; i < n; ++i) Blend(src[i], d[i]);
  else
    for (int i = 0; i < n; ++i)
      if (src[i] >> 24) Blend(t.Apply(src[i]), d[i]);
}

void FillRowScalar(uint32_t s, uint32_t keep, uint32_t* d, int n) {
  for (int i = 0; i < n; ++i) d[i] = s + Scale(d[i], keep);
}

#if defined(__x86_64__)
// SSE2 is part of every x86-64 CPU: no target attribute needed.
// x * k / 255, rounded, in 16-bit lanes (values up to 255). With t = x * k + 128 (below
// 2^16), (t + (t >> 8)) >> 8 is exactly t * 257 >> 16: one high-half multiply.
inline __m128i Mul16(__m128i x, __m128i k) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, k), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}
// Each pixel's alpha in the lanes of all four of its channels.
inline __m128i Alpha16(__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); }

// Four pixels: `s` tinted (when `tinted`), then over `d`.
inline __m128i Over4(__m128i s, __m128i d, __m128i tint16, bool tinted) {
  const __m128i z = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  __m128i sl = _mm_unpacklo_epi8(s, z), sh = _mm_unpackhi_epi8(s, z);
  if (tinted) sl = Mul16(sl, tint16), sh = Mul16(sh, tint16);
  __m128i dl = _mm_add_epi16(sl, Mul16(_mm_unpacklo_epi8(d, z), _mm_sub_epi16(full, Alpha16(sl))));
  __m128i dh = _mm_add_epi16(sh, Mul16(_mm_unpackhi_epi8(d, z), _mm_sub_epi16(full, Alpha16(sh))));
  return _mm_packus_epi16(dl, dh);
}

void BlendRowSse2(const uint32_t* src, uint32_t* d, int n, const Tint& t) {
  const bool tinted = !t.identity();
  const __m128i z = _mm_setzero_si128(), alpha = _mm_set1_epi32(int(0xFF000000u));
  const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(t.Factors())), z);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i a = _mm_and_si128(s, alpha);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, z)) == 0xFFFF) continue;  // an empty run
    __m128i* dp = reinterpret_cast<__m128i*>(d + i);
    if (!tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xFFFF)
      _mm_storeu_si128(dp, s);
    else
      _mm_storeu_si128(dp, Over4(s, _mm_loadu_si128(dp), tint16, tinted));
  }
  BlendRowScalar(src + i, d + i, n - i, t);
}

void FillRowSse2(uint32_t s, uint32_t keep, uint32_t* d, int n) {
  const __m128i z = _mm_setzero_si128(), k = _mm_set1_epi16(short(keep)), sv = _mm_set1_epi32(int(s));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i* dp = reinterpret_cast<__m128i*>(d + i);
    __m128i v = _mm_loadu_si128(dp);
    __m128i scaled = _mm_packus_epi16(Mul16(_mm_unpacklo_epi8(v, z), k), Mul16(_mm_unpackhi_epi8(v, z), k));
    _mm_storeu_si128(dp, _mm_add_epi8(sv, scaled));
  }
  FillRowScalar(s, keep, d + i, n - i);
}

// The same eight pixels at a time, for CPUs that have AVX2 (chosen when the program runs).
#define ORV_AVX2 __attribute__((target("avx2")))
ORV_AVX2 inline __m256i Mul16x(__m256i x, __m256i k) {
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, k), _mm256_set1_epi16(128));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}
// Each pixel's alpha (16-bit lane 3 of its four) in all four lanes, in one byte shuffle.
ORV_AVX2 inline __m256i Alpha16x(__m256i x) {
  const __m256i pick = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6, 7,
                                        14, 15, 14, 15, 14, 15, 14, 15);
  return _mm256_shuffle_epi8(x, pick);
}
ORV_AVX2 inline __m256i Over8(__m256i s, __m256i d, __m256i tint16, bool tinted) {
  const __m256i z = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
  __m256i sl = _mm256_unpacklo_epi8(s, z), sh = _mm256_unpackhi_epi8(s, z);
  if (tinted) sl = Mul16x(sl, tint16), sh = Mul16x(sh, tint16);
  __m256i dl = _mm256_add_epi16(sl, Mul16x(_mm256_unpacklo_epi8(d, z), _mm256_sub_epi16(full, Alpha16x(sl))));
  __m256i dh = _mm256_add_epi16(sh, Mul16x(_mm256_unpackhi_epi8(d, z), _mm256_sub_epi16(full, Alpha16x(sh))));
  return _mm256_packus_epi16(dl, dh);
}

// Lanes 0..m-1 of eight set (m from 1 to 7).
ORV_AVX2 inline __m256i TailMask(int m) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(m), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
// Eight source pixels onto the frame at d: an empty run leaves it, an opaque untinted one
// is copied, the rest blended.
ORV_AVX2 inline void Put8(__m256i s, uint32_t* d, __m256i tint16, bool tinted) {
  const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i a = _mm256_and_si256(s, alpha);
  if (_mm256_testz_si256(a, a)) return;
  __m256i* dp = reinterpret_cast<__m256i*>(d);
  if (!tinted && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alpha)) == -1)
    _mm256_storeu_si256(dp, s);
  else
    _mm256_storeu_si256(dp, Over8(s, _mm256_loadu_si256(dp), tint16, tinted));
}
// The same for a row's last one to seven pixels, the lanes of `mask`; the others of s must
// be empty, and the frame past them is neither read nor written.
ORV_AVX2 inline void PutTail(__m256i s, __m256i mask, uint32_t* d, __m256i tint16, bool tinted) {
  const __m256i a = _mm256_and_si256(s, _mm256_set1_epi32(int(0xFF000000u)));
  if (_mm256_testz_si256(a, a)) return;
  int* dp = reinterpret_cast<int*>(d);
  _mm256_maskstore_epi32(dp, mask, Over8(s, _mm256_maskload_epi32(dp, mask), tint16, tinted));
}

ORV_AVX2 void BlendRowAvx2(const uint32_t* src, uint32_t* d, int n, const Tint& t) {
  const bool tinted = !t.identity();
  const __m256i z = _mm256_setzero_si256();
  const __m256i tint16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(t.Factors())), z);
  int i = 0;
  for (; i + 8 <= n; i += 8) Put8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), d + i, tint16, tinted);
  if (i == n) return;
  // The last one to seven pixels through a mask (lanes past the end read as empty and are
  // never written): short covered stretches end here, so this runs very often.
  const __m256i mask = TailMask(n - i);
  PutTail(_mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask), mask, d + i, tint16, tinted);
}

ORV_AVX2 void FillRowAvx2(uint32_t s, uint32_t keep, uint32_t* d, int n) {
  const __m256i z = _mm256_setzero_si256(), k = _mm256_set1_epi16(short(keep)), sv = _mm256_set1_epi32(int(s));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i* dp = reinterpret_cast<__m256i*>(d + i);
    __m256i v = _mm256_loadu_si256(dp);
    __m256i scaled =
        _mm256_packus_epi16(Mul16x(_mm256_unpacklo_epi8(v, z), k), Mul16x(_mm256_unpackhi_epi8(v, z), k));
    _mm256_storeu_si256(dp, _mm256_add_epi8(sv, scaled));
  }
  if (i == n) return;
  const __m256i mask = TailMask(n - i);
  int* dp = reinterpret_cast<int*>(d + i);
  __m256i v = _mm256_maskload_epi32(dp, mask);
  __m256i scaled = _mm256_packus_epi16(Mul16x(_mm256_unpacklo_epi8(v, z), k), Mul16x(_mm256_unpackhi_epi8(v, z), k));
  _mm256_maskstore_epi32(dp, mask, _mm256_add_epi8(sv, scaled));
}
// A rotated row: source pixel of each frame pixel walked in 16.16 fixed point, clamped
// inside the image, fetched eight at a time with a gather, the row's last few through a
// mask. The walk stays in 32 bits only when it fits; otherwise it is left to the caller.
ORV_AVX2 int AffineRowAvx2(const uint32_t* img, int stride, int64_t u, int64_t v, int64_t du, int64_t dv, int maxU,
                           int maxV, uint32_t* d, int n, const Tint& t) {
  static constexpr int64_t kLim = int64_t(1) << 30;
  auto fits = [](int64_t a) { return a > -kLim && a < kLim; };
  if (n <= 0 || !fits(u) || !fits(v) || !fits(du * 8) || !fits(dv * 8) || !fits(u + du * n) || !fits(v + dv * n))
    return 0;
  const bool tinted = !t.identity();
  const __m256i z = _mm256_setzero_si256();
  const __m256i tint16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(t.Factors())), z);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i uj = _mm256_add_epi32(_mm256_set1_epi32(int(u)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int(du))));
  __m256i vj = _mm256_add_epi32(_mm256_set1_epi32(int(v)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int(dv))));
  const __m256i stepU = _mm256_set1_epi32(int(du * 8)), stepV = _mm256_set1_epi32(int(dv * 8));
  const __m256i hiU = _mm256_set1_epi32(maxU), hiV = _mm256_set1_epi32(maxV), rows = _mm256_set1_epi32(stride);
  int i = 0;
  for (; i < n; i += 8, uj = _mm256_add_epi32(uj, stepU), vj = _mm256_add_epi32(vj, stepV)) {
    // Every lane's index is held inside the image, those past the end too (the walk
    // stays in 32 bits that far: each step and the end are within 2^30).
    __m256i iu = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(uj, 16), z), hiU);
    __m256i iv = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vj, 16), z), hiV);
    __m256i s = _mm256_i32gather_epi32(reinterpret_cast<const int*>(img), _mm256_add_epi32(_mm256_mullo_epi32(iv, rows), iu), 4);
    if (i + 8 > n) {
      // The last one to seven pixels: lanes past the end count as empty and are not written.
      const __m256i mask = TailMask(n - i);
      PutTail(_mm256_and_si256(s, mask), mask, d + i, tint16, tinted);
      break;
    }
    Put8(s, d + i, tint16, tinted);
  }
  return n;
}
// A scaled or mirrored row of a source row `w` pixels long: frame pixel i shows source
// pixel cols[i], eight at a time, blended as BlendRowAvx2 blends. The columns only grow or
// only shrink, so eight of them that lie within eight source pixels (an enlarged or
// mirrored picture) come from one load and a permute; others take a gather.
ORV_AVX2 void ColumnsRowAvx2(const uint32_t* src, int w, const int* cols, uint32_t* d, int n, const Tint& t) {
  const bool tinted = !t.identity();
  const __m256i z = _mm256_setzero_si256();
  const __m256i tint16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(t.Factors())), z);
  const int* s32 = reinterpret_cast<const int*>(src);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + i));
    const int base = std::min(cols[i], cols[i + 7]);
    __m256i s;
    if (std::max(cols[i], cols[i + 7]) - base < 8 && base + 8 <= w)
      s = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + base)),
                                      _mm256_sub_epi32(c, _mm256_set1_epi32(base)));
    else
      s = _mm256_i32gather_epi32(s32, c, 4);
    Put8(s, d + i, tint16, tinted);
  }
  if (i == n) return;
  // Lanes past the end take column 0 (inside the row), count as empty and are not written.
  const __m256i mask = TailMask(n - i);
  PutTail(_mm256_and_si256(_mm256_i32gather_epi32(s32, _mm256_maskload_epi32(cols + i, mask), 4), mask), mask, d + i,
          tint16, tinted);
}
#undef ORV_AVX2
#endif

struct Kernels {
  BlendRowFn blendRow;
  FillRowFn fillRow;
};

const Kernels& KernelsFor(SoftSimd simd) {
  static const Kernels scalar{BlendRowScalar, FillRowScalar};
#if defined(__x86_64__)
  static const Kernels sse2{BlendRowSse2, FillRowSse2}, avx2{BlendRowAvx2, FillRowAvx2};
  if (simd == SoftSimd::Avx2) return avx2;
  if (simd == SoftSimd::Sse2) return sse2;
#endif
  (void)simd;
  return scalar;
}

// Source pixels gathered for a scaled, mirrored or rotated row, a stretch at a time.
constexpr int kGather = 256;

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
  img.runs.resize(size_t(h) * 2);
  img.spanRows.resize(size_t(h) + 1);
  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(rows) + size_t(y) * size_t(pitchBytes));
    uint32_t* dst = &img.pixels[size_t(y) * size_t(w)];
    int first = w, end = 0;
    img.spanRows[size_t(y)] = uint32_t(img.spans.size());
    for (int x = 0; x < w; ++x) {
      uint32_t p = src[x], a = p >> 24;
      opaque = opaque && a == 255;
      dst[x] = a == 255 ? p : (a << 24) | (Scale(p, a) & 0x00FFFFFFu);
      if (!a) continue;
      // A covered pixel: it extends the last stretch when the gap is short.
      if (end > 0 && x - end < kSpanGap)
        img.spans.back() = x + 1;
      else
        img.spans.push_back(x), img.spans.push_back(x + 1);
      first = std::min(first, x), end = x + 1;
    }
    img.runs[size_t(y) * 2] = std::min(first, end);
    img.runs[size_t(y) * 2 + 1] = end;
    if (first < end) {
      if (img.coverX1 == 0) img.coverX0 = first, img.coverY0 = y;
      img.coverX0 = std::min(img.coverX0, first), img.coverX1 = std::max(img.coverX1, end), img.coverY1 = y + 1;
    }
  }
  img.spanRows[size_t(h)] = uint32_t(img.spans.size());
  img.opaque = opaque;
  return img;
}

SoftSimd BestSoftSimd() {
#if defined(__x86_64__)
  static const SoftSimd best = __builtin_cpu_supports("avx2") ? SoftSimd::Avx2 : SoftSimd::Sse2;
  return best;
#else
  return SoftSimd::Scalar;
#endif
}

SoftCanvas::SoftCanvas(uint32_t* pixels, int w, int h, int pitchPixels, int bandTop, int bandBottom, SoftSimd simd)
    : pixels_(pixels), w_(std::max(w, 0)), h_(std::max(h, 0)), pitch_(pitchPixels) {
  // A path this CPU lacks falls back to the best it has.
  simd_ = int(simd) <= int(BestSoftSimd()) ? simd : BestSoftSimd();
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
  const FillRowFn fillRow = KernelsFor(simd_).fillRow;
  for (int y = b.y0; y < b.y1; ++y) {
    uint32_t* d = Row(y);
    if (keep == 0)
      std::fill(d + b.x0, d + b.x1, s);
    else
      fillRow(s, keep, d + b.x0, b.x1 - b.x0);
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
  auto column = [&](int x) { return Index((double(x) + 0.5 - q[0].x) * du, image.w); };
  // One to one (the usual case: sprites are rasterised at their drawn size): rows copy.
  // The first and last columns tell; the whole table is made only for a row that needs it.
  const int n = b.x1 - b.x0, firstColumn = column(b.x0);
  const bool straight = column(b.x1 - 1) - firstColumn == n - 1 && spanX > 0;
  // Kept per thread, so a frame's bands allocate nothing once warm.
  thread_local std::vector<int> columns;
  if (!straight) {
    columns.resize(size_t(n));
    for (int x = b.x0; x < b.x1; ++x) columns[size_t(x - b.x0)] = column(x);
  }
  const bool copy = straight && image.opaque && t.identity();
  const bool runs = image.runs.size() == size_t(image.h) * 2;
  const bool spans = image.spanRows.size() == size_t(image.h) + 1 && image.spanRows.back() == image.spans.size();
  const int* cols = straight ? &firstColumn : columns.data();
  const BlendRowFn blendRow = KernelsFor(simd_).blendRow;
  uint32_t gathered[kGather];
  // Frame pixels lo..hi-1 of a row showing source columns cols[lo..hi-1] of `src`.
  auto blendColumns = [&](const uint32_t* src, int lo, int hi, uint32_t* d) {
#if defined(__x86_64__)
    if (simd_ == SoftSimd::Avx2) {
      ColumnsRowAvx2(src, image.w, cols + lo, d + lo, hi - lo, t);
      return;
    }
#endif
    for (int i = lo; i < hi; i += kGather) {
      const int m = std::min(kGather, hi - i);
      for (int j = 0; j < m; ++j) gathered[j] = src[cols[i + j]];
      blendRow(gathered, d + i, m, t);
    }
  };
  for (int y = b.y0; y < b.y1; ++y) {
    int v = Index((double(y) + 0.5 - q[0].y) * dv, image.h);
    const uint32_t* src = &image.pixels[size_t(v) * size_t(image.w)];
    uint32_t* d = Row(y) + b.x0;
    if (copy) {
      std::memcpy(d, src + cols[0], size_t(n) * sizeof(uint32_t));
    } else if (straight && spans) {
      // Only the covered stretches of the source row: empty pixels would blend to nothing.
      for (uint32_t k = image.spanRows[size_t(v)], e = image.spanRows[size_t(v) + 1]; k < e; k += 2) {
        const int lo = std::max(0, image.spans[k] - cols[0]), hi = std::min(n, image.spans[k + 1] - cols[0]);
        if (lo >= n) break;
        if (lo < hi) blendRow(src + cols[0] + lo, d + lo, hi - lo, t);
      }
    } else if (straight) {
      // Only the covered part of the source row: its empty margins would blend to nothing.
      int lo = 0, hi = n;
      if (runs) {
        lo = std::max(0, image.runs[size_t(v) * 2] - cols[0]);
        hi = std::min(n, image.runs[size_t(v) * 2 + 1] - cols[0]);
      }
      if (lo < hi) blendRow(src + cols[0] + lo, d + lo, hi - lo, t);
    } else if (spans && spanX > 0) {
      // Scaled: the columns only grow, so each covered stretch of the source row is one
      // stretch of the frame's row, found by a binary search; the rest would blend to nothing.
      for (uint32_t k = image.spanRows[size_t(v)], e = image.spanRows[size_t(v) + 1]; k < e; k += 2) {
        const int lo = int(std::lower_bound(cols, cols + n, image.spans[k]) - cols);
        const int hi = int(std::lower_bound(cols + lo, cols + n, image.spans[k + 1]) - cols);
        if (lo >= n) break;
        if (lo < hi) blendColumns(src, lo, hi, d);
      }
    } else {
      blendColumns(src, 0, n, d);
    }
  }
}

// A rotated walk crosses a new source row every few pixels, so a picture read cold from
// memory stalls on nearly every cache line it meets. Reading what this band samples of it
// first, row by row in order, lets the processor stream it in: per source row, the part
// the band's rectangle maps onto (a parallelogram in the picture), within the row's cover.
void SoftCanvas::WarmSource(const SoftImage& image, double A, double B, double C, double D, double E, double F,
                            const Bounds& b, double boxX0, double boxY0, double boxX1, double boxY1) {
  double pu[4], pv[4];
  const double xs[2] = {b.x0 + 0.5, b.x1 - 0.5}, ys[2] = {b.y0 + 0.5, b.y1 - 0.5};
  // Corners in order round the parallelogram.
  const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  double v0 = 1e300, v1 = -1e300;
  for (int k = 0; k < 4; ++k) {
    const double x = xs[order[k][0]], y = ys[order[k][1]];
    pu[k] = A * x + B * y + C, pv[k] = D * x + E * y + F;
    v0 = std::min(v0, pv[k]), v1 = std::max(v1, pv[k]);
  }
  // Where the parallelogram crosses the line at height v: widens [lo, hi].
  auto cross = [&](double v, double& lo, double& hi) {
    for (int k = 0; k < 4; ++k) {
      const int j = (k + 1) & 3;
      const double a = pv[k] - v, c = pv[j] - v;
      if ((a > 0 && c > 0) || (a < 0 && c < 0)) continue;
      if (a == c) {
        lo = std::min({lo, pu[k], pu[j]}), hi = std::max({hi, pu[k], pu[j]});
      } else {
        const double u = pu[k] + (pu[j] - pu[k]) * (a / (a - c));
        lo = std::min(lo, u), hi = std::max(hi, u);
      }
    }
  };
  const bool runs = image.runs.size() == size_t(image.h) * 2;
  const int y0 = int(std::max({0.0, boxY0, std::floor(v0) - 1})), y1 = int(std::min({double(image.h), boxY1, v1 + 2}));
  uint32_t sink = 0;
  for (int y = y0; y < y1; ++y) {
    double lo = 1e300, hi = -1e300;
    // The row's top and bottom edges, and the corners inside it.
    cross(y, lo, hi), cross(y + 1, lo, hi);
    for (int k = 0; k < 4; ++k)
      if (pv[k] >= y && pv[k] <= y + 1) lo = std::min(lo, pu[k]), hi = std::max(hi, pu[k]);
    if (hi < lo) continue;
    int x0 = int(std::max({0.0, boxX0, std::floor(lo) - 2})), x1 = int(std::min({double(image.w), boxX1, hi + 3}));
    if (runs) x0 = std::max(x0, image.runs[size_t(y) * 2]), x1 = std::min(x1, image.runs[size_t(y) * 2 + 1]);
    const uint32_t* row = image.pixels.data() + size_t(y) * size_t(image.w);
    for (int x = x0; x < x1; x += 16) sink += row[x];
  }
  warmSink_ += sink;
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
  const BlendRowFn blendRow = KernelsFor(simd_).blendRow;
  uint32_t gathered[kGather];
  // The part of the image that has any cover, a pixel wider all round: outside it every
  // sample is empty (the fixed-point walk below strays far less than a pixel across a
  // frame), so those stretches of a row are skipped without changing a pixel.
  double boxX0 = 0, boxY0 = 0, boxX1 = W, boxY1 = H;
  if (image.runs.size() == size_t(image.h) * 2 && w_ < (1 << 14)) {
    if (image.coverX0 >= image.coverX1 || image.coverY0 >= image.coverY1) return;  // nothing covered
    boxX0 = image.coverX0 - 1, boxX1 = image.coverX1 + 1, boxY0 = image.coverY0 - 1, boxY1 = image.coverY1 + 1;
  }
  if (b.x0 < b.x1 && b.y0 < b.y1) WarmSource(image, A, B, C, D, E, F, b, boxX0, boxY0, boxX1, boxY1);
  for (int y = b.y0; y < b.y1; ++y) {
    const double py = y + 0.5;
    // The centres x + 0.5 where from <= u < to and from <= v < to.
    auto span = [&](double& lo, double& hi, double u0, double u1, double v0, double v1) {
      lo = b.x0 + 0.5, hi = b.x1 - 0.5;
      auto limit = [&](double slope, double at0, double from, double to) {
        if (std::fabs(slope) < 1e-12) {
          if (at0 < from || at0 >= to) hi = lo - 1;
          return;
        }
        double a = (from - at0) / slope, z = (to - at0) / slope;
        lo = std::max(lo, std::min(a, z));
        hi = std::min(hi, std::max(a, z));
      };
      limit(A, B * py + C, u0, u1);
      limit(D, E * py + F, v0, v1);
    };
    double lo, hi;
    span(lo, hi, 0, W, 0, H);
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
    // Walked on from x0 exactly as the whole span would be, so each pixel samples the same.
    double clo, chi;
    span(clo, chi, boxX0, boxX1, boxY0, boxY1);
    if (chi < clo) continue;
    const int skip = std::max(0, int(std::ceil(clo - 0.5)) - x0);
    x1 = std::min(x1, int(std::floor(chi - 0.5)) + 1);
    x0 += skip, u += du * skip, v += dv * skip;
    if (x0 >= x1) continue;
#if defined(__x86_64__)
    if (simd_ == SoftSimd::Avx2 && image.w < (1 << 14) && image.h < (1 << 14)) {
      const int done = AffineRowAvx2(src, image.w, u, v, du, dv, int(maxU), int(maxV), d + x0, x1 - x0, t);
      x0 += done, u += du * done, v += dv * done;
    }
#endif
    for (int x = x0; x < x1; x += kGather) {
      const int m = std::min(kGather, x1 - x);
      for (int j = 0; j < m; ++j, u += du, v += dv) {
        int64_t iu = std::clamp(u >> 16, int64_t(0), maxU), iv = std::clamp(v >> 16, int64_t(0), maxV);
        gathered[j] = src[size_t(iv) * stride + size_t(iu)];
      }
      blendRow(gathered, d + x, m, t);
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

namespace {
// Narrows [x0, x1) to the columns of a triangle's row (pixel centres at height py) that can
// pass the per-pixel test of all three weights, or says the row has none. Each edge's
// crossing is found in double precision and widened by far more than the float test can
// stray from it, so the test still decides every pixel and only hopeless ones are skipped.
// A long thin triangle (a trail's ribbon) covers little of its bounding box.
bool RowInside(Vec2 a, Vec2 b, Vec2 c, float inv, float py, int& x0, int& x1) {
  const Vec2 edges[3][2] = {{b, c}, {c, a}, {a, b}};
  for (const auto& e : edges) {
    const Vec2 p = e[0], q = e[1];
    const float dy = q.y - p.y;
    if (dy == 0) {
      // The weight does not change along the row: the test's own value for the whole row.
      if (((q.x - p.x) * (py - p.y) - dy * 0.f) * inv < 0) return false;
      continue;
    }
    // weight ~ (t1 - dy (px - p.x)) * inv: the sign changes at px = p.x + t1 / dy.
    const double t1 = double(q.x - p.x) * double(py - p.y);
    const double root = double(p.x) + t1 / double(dy);
    const double reach = std::fabs(double(dy)) * (std::fabs(root) + std::fabs(double(p.x)) + double(x1) + 1);
    const double margin = 1e-5 * (std::fabs(t1) + reach) / std::fabs(double(dy)) + 1;
    if (!std::isfinite(root) || !std::isfinite(margin) || margin > 1e6) continue;
    const bool rising = (double(-dy) * double(inv)) > 0;  // the weight grows with x
    if (rising)
      x0 = std::max(x0, int(std::max(double(x0), std::floor(root - 0.5 - margin))));
    else
      x1 = std::min(x1, int(std::min(double(x1), std::ceil(root - 0.5 + margin)) + 1));
  }
  return x0 < x1;
}
}  // namespace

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
    int x0 = bb.x0, x1 = bb.x1;
    if (!RowInside(a.pos, b.pos, c.pos, inv, py, x0, x1)) continue;
    for (int x = x0; x < x1; ++x) {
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
