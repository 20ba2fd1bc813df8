#pragma once
// One piece of the swipe trail: a 21-point line copied from the battle's trail points,
// gone 0.5 s after it was created.
#include <span>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"

namespace orv {

class LineTrailSc : public Component {
 public:
  // One piece is made every frame of a swipe: the world reuses destroyed ones. Its state
  // is its fields (Lr is found again by SetTrail).
  static constexpr bool kPoolable = true;
  static constexpr int kTrailPoints = 21;
  static constexpr float kLifetime = 0.5f;  // seconds

  LineRenderer* Lr = nullptr;  // the line of this object, taken by SetTrail
  // The look of a piece drawn for a step too slow to count: thinner and greyer, so the
  // player sees where the swipe lost its speed. World units and a tint of the line.
  float SlowWidth = 8;
  Color SlowColor{0.62f, 0.64f, 0.72f, 0.55f};

  void Awake() override;
  // Copies the points into this piece's line (21 positions); the piece keeps no
  // reference, so the battle may reuse its array at once. Points beyond the 21st are
  // ignored; positions the span does not reach stay where they were.
  void SetTrail(std::span<const Vec3> TrailPos);
  void ShowSlow();
  // A piece made ahead gets its line's room for the points now, as the stage loads.
  void PrepareCopy();

  static void DeclareFields(Fields<LineTrailSc>& f) {
    f.Add("SlowWidth", &LineTrailSc::SlowWidth).Add("SlowColor", &LineTrailSc::SlowColor);
  }
};

}  // namespace orv
