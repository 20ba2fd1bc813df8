// The swipe tools shared by the heroine's turn, the opponent's turn and the rush: touch
// sampling, swipe speed, the drawn trail and the one-directional crossing test.
#include <cmath>
#include <span>

#include "battle/battle_main.h"
#include "battle_view/line_calculate_sc.h"
#include "battle_view/line_trail_sc.h"
#include "platform/render.h"
#include "platform/world.h"

namespace orv {

Vec3 BattleMain::ScreenToWorld(Vec2 screen) const {
  const Camera* cam = world().mainCamera();
  if (!cam) return Dpos;
  return cam->ScreenToWorldPoint({screen.x, screen.y, 10});
}

Vec3 BattleMain::PointerWorld() const {
  Vec3 screen = world().input().mousePosition();
  return ScreenToWorld({screen.x, screen.y});
}

void BattleMain::BeginTouch() {
  Dpos = PointerWorld();
  TouchList.fill(Dpos);
  StepVia.clear();
}

void BattleMain::SampleTouch() {
  Dpos = PointerWorld();
  TouchList[3] = TouchList[2];
  TouchList[2] = TouchList[1];
  TouchList[1] = TouchList[0];
  TouchList[0] = Dpos;
  // The path ends at this frame's position, which is TouchList[0] itself.
  const std::vector<Vec2>& path = world().input().pointerPath();
  StepVia.clear();
  for (size_t i = 0; i + 1 < path.size(); ++i) StepVia.push_back(ScreenToWorld(path[i]));
}

template <class F>
void BattleMain::ForEachStepPiece(F&& piece) const {
  Vec3 from = TouchList[1];
  for (const Vec3& via : StepVia) {
    if (piece(from, via)) return;
    from = via;
  }
  piece(from, TouchList[0]);
}

// The step is normalised to the width of the view the game is drawn into (a phone's
// screen, a desktop window, the display in full screen), not to a monitor behind a
// window; frame time does not enter.
// The step's length is that of the pointer's path over the frame.
void BattleMain::MeasureSwipe(float threshold) {
  float length = 0;
  ForEachStepPiece([&](Vec3 p, Vec3 q) {
    float dx = q.x - p.x, dy = q.y - p.y;
    length += std::sqrt(dx * dx + dy * dy);
    return false;
  });
  float w = float(world().screen().currentResolutionWidth());
  lg = w > 0 ? length * 600.f / w : 0.f;
  SpeedCheck = lg >= threshold;
}

// One trail piece per moving frame: the Hermite curve from TouchList[2] to [1], so the
// trail lags the finger by a frame and bends smoothly through the touch points.
void BattleMain::EmitTrail() {
  Vec3 p0 = TouchList[2], p1 = TouchList[1];
  Vec3 m0 = (p0 - TouchList[3]) * 0.5f;
  Vec3 m1 = (TouchList[0] - p1) * 0.5f;
  Vec3 c2 = p1 * 3 - p0 * 3 - m0 * 2 - m1;
  Vec3 c3 = p0 * 2 - p1 * 2 + m0 + m1;
  float t = 0;
  for (int i = 0; i < kTrailPoints; ++i) {
    Vec3 p = p0 + m0 * t + c2 * (t * t) + c3 * (t * t * t);
    TrailPos[size_t(i)] = {p.x, p.y, -100};
    t += 0.05f;
  }
  GameObject* piece = world().Instantiate(TrailNew, gameObject().transform.parent());
  llscCount = llscCount + 1 >= kTrailSlots ? 0 : llscCount + 1;
  TrailSlot& slot = llsc[size_t(llscCount)];
  slot.object = piece;
  slot.trail = piece ? piece->GetComponent<LineTrailSc>() : nullptr;
  if (slot.trail) slot.trail->SetTrail(std::span<const Vec3>(TrailPos));
}

float BattleMain::CrossZ(Vec3 v1, Vec3 v2) { return v1.x * v2.y - v1.y * v2.x; }

// Each piece P -> Q of the step against the segment L0 -> L1. k > 0 makes the test
// one-directional: on an upright bar (start below end) only pieces from right to left count.
bool BattleMain::SwipeCrosses(const std::array<Vec3, 2>& segment) const {
  Vec3 l0 = segment[0], l1 = segment[1];
  Vec3 b = l0 - l1;
  bool crossed = false;
  ForEachStepPiece([&](Vec3 p, Vec3 q) {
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

bool BattleMain::SamePoint(Vec3 a, Vec3 b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < 1e-10f;
}

void BattleMain::CopySegments() {
  Lsc->CariculateVector(Critical_length);
  HitLine_Hit = {Lsc->Hit_Start_Position, Lsc->Hit_End_Position};
  HitLine_Out = {Lsc->Out_Start_Position, Lsc->Out_End_Position};
  HitLine_Critical = {Lsc->Critical_Start_Position, Lsc->Critical_End_Position};
}

}  // namespace orv
