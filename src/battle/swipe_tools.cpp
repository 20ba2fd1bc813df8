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

Vec3 BattleMain::PointerWorld() const {
  const Camera* cam = world().mainCamera();
  if (!cam) return Dpos;
  Vec3 screen = world().input().mousePosition();
  screen.z = 10;
  return cam->ScreenToWorldPoint(screen);
}

void BattleMain::BeginTouch() {
  Dpos = PointerWorld();
  TouchList.fill(Dpos);
}

void BattleMain::SampleTouch() {
  Dpos = PointerWorld();
  TouchList[3] = TouchList[2];
  TouchList[2] = TouchList[1];
  TouchList[1] = TouchList[0];
  TouchList[0] = Dpos;
}

// The step is normalised to the width of the view the game is drawn into (a phone's
// screen, a desktop window, the display in full screen), not to a monitor behind a
// window; frame time does not enter.
void BattleMain::MeasureSwipe(float threshold) {
  float dx = TouchList[0].x - TouchList[1].x;
  float dy = TouchList[0].y - TouchList[1].y;
  float w = float(world().screen().currentResolutionWidth());
  lg = w > 0 ? std::sqrt(dx * dx + dy * dy) * 600.f / w : 0.f;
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

// The step P -> Q against the segment L0 -> L1. k > 0 makes the test one-directional:
// on an upright bar (start below end) only steps from right to left count.
bool BattleMain::SwipeCrosses(const std::array<Vec3, 2>& segment) const {
  Vec3 p = TouchList[1], q = TouchList[0];
  Vec3 l0 = segment[0], l1 = segment[1];
  Vec3 a = q - p;
  Vec3 b = l0 - l1;
  float k = CrossZ(a, b);
  if (k <= 0) return false;
  float u = CrossZ(b, p - l1) / k;
  if (u >= 1) return false;
  float v = CrossZ(a, l1 - p) / -k;
  if (v <= 0 || v >= 1) return false;
  return u > 0;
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
