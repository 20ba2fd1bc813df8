#include "battle/swipe_geometry.h"

#include <cmath>

namespace orv::swipe {
namespace {

// Calls piece(p, q) for each straight piece of the step, in order, until it returns true.
template <class F>
void ForEachPiece(const Step& step, F&& piece) {
  Vec3 from = step.from;
  for (const Vec3& via : step.via) {
    if (piece(from, via)) return;
    from = via;
  }
  piece(from, step.to);
}

}  // namespace

float CrossZ(Vec3 v1, Vec3 v2) { return v1.x * v2.y - v1.y * v2.x; }

// Each piece P -> Q against the segment L0 -> L1. k > 0 is what makes the test
// one-directional.
bool Crosses(const Step& step, const std::array<Vec3, 2>& segment) {
  Vec3 l0 = segment[0], l1 = segment[1];
  Vec3 b = l0 - l1;
  bool crossed = false;
  ForEachPiece(step, [&](Vec3 p, Vec3 q) {
    Vec3 a = q - p;
    float k = CrossZ(a, b);
    if (k <= 0) return false;
    float u = CrossZ(b, p - l1) / k;
    if (u >= 1) return false;
    float v = CrossZ(a, l1 - p) / -k;
    if (v <= 0 || v >= 1) return false;
    crossed = u > 0;
    return crossed;
  });
  return crossed;
}

float Length(const Step& step) {
  float length = 0;
  ForEachPiece(step, [&](Vec3 p, Vec3 q) {
    float dx = q.x - p.x, dy = q.y - p.y;
    length += std::sqrt(dx * dx + dy * dy);
    return false;
  });
  return length;
}

float Speed(const Step& step, float viewWidth) {
  return viewWidth > 0 ? Length(step) * 600.f / viewWidth : 0.f;
}

std::array<Vec3, kTrailPoints> TrailCurve(const std::array<Vec3, 4>& touch) {
  Vec3 p0 = touch[2], p1 = touch[1];
  Vec3 m0 = (p0 - touch[3]) * 0.5f;
  Vec3 m1 = (touch[0] - p1) * 0.5f;
  Vec3 c2 = p1 * 3 - p0 * 3 - m0 * 2 - m1;
  Vec3 c3 = p0 * 2 - p1 * 2 + m0 + m1;
  std::array<Vec3, kTrailPoints> points{};
  // t advances by adding the step, as it always has, so the points stay what they were.
  float t = 0;
  for (Vec3& point : points) {
    Vec3 p = p0 + m0 * t + c2 * (t * t) + c3 * (t * t * t);
    point = {p.x, p.y, -100};
    t += 0.05f;
  }
  return points;
}

}  // namespace orv::swipe
