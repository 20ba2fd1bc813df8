/*
 * Copies trail points into the object's own line, while Awake sets its timed removal and ShowSlow
 * restyles it.
 */
#include "battle_view/line_trail_sc.h"

#include "platform/world.h"

namespace orv {

void LineTrailSc::Awake() { world().Destroy(&gameObject(), kLifetime); }

void LineTrailSc::SetTrail(std::span<const Vec3> TrailPos) {
  Lr = GetComponent<LineRenderer>();
  Lr->SetPositionCount(kTrailPoints);
  for (int k = 0; k < kTrailPoints && size_t(k) < TrailPos.size(); ++k) Lr->SetPosition(k, TrailPos[size_t(k)]);
}

void LineTrailSc::PrepareCopy() {
  if (auto* line = GetComponent<LineRenderer>()) line->positions.reserve(kTrailPoints);
}

void LineTrailSc::ShowSlow() {
  // Looks the line up itself, so it also works before SetTrail.
  if (!Lr) Lr = GetComponent<LineRenderer>();
  if (!Lr) return;
  Lr->width = SlowWidth;
  Lr->color = SlowColor;
  Lr->useEndColor = false;
}

}  // namespace orv
