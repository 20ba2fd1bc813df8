// The swipe tools shared by the heroine's turn, the opponent's turn and the rush: touch
// sampling, swipe speed, the drawn trail and the one-directional crossing test. The
// geometry itself is in swipe_geometry; these read the battle's touch state and the view.
#include <span>

#include "battle/battle_main.h"
#include "battle/swipe_geometry.h"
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

swipe::Step BattleMain::FrameStep() const { return {TouchList[1], StepVia, TouchList[0]}; }

// The step is normalised to the width of the view the game is drawn into (a phone's
// screen, a desktop window, the display in full screen), not to a monitor behind a
// window. The step's length is that of the pointer's path over the frame.
void BattleMain::MeasureSwipe(float threshold) {
  lg = swipe::Speed(FrameStep(), float(world().screen().currentResolutionWidth()));
  SpeedCheck = lg >= threshold;
}

// One trail piece per moving frame: the curve from TouchList[2] to [1], so the trail lags
// the finger by a frame and bends smoothly through the touch points.
void BattleMain::EmitTrail() {
  TrailPos = swipe::TrailCurve(TouchList);
  GameObject* piece = world().Instantiate(TrailNew, gameObject().transform.parent());
  llscCount = llscCount + 1 >= kTrailSlots ? 0 : llscCount + 1;
  TrailSlot& slot = llsc[size_t(llscCount)];
  slot.object = piece;
  slot.trail = piece ? piece->GetComponent<LineTrailSc>() : nullptr;
  if (slot.trail) slot.trail->SetTrail(std::span<const Vec3>(TrailPos));
}

float BattleMain::CrossZ(Vec3 v1, Vec3 v2) { return swipe::CrossZ(v1, v2); }

bool BattleMain::SwipeCrosses(const std::array<Vec3, 2>& segment) const {
  return swipe::Crosses(FrameStep(), segment);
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
