#pragma once
// The geometry of a swipe, apart from any battle: a frame's step, its speed, whether it
// crosses a bar, and the trail curve drawn behind the finger. World units throughout.
#include <array>
#include <span>

#include "platform/math.h"

namespace orv::swipe {

// Points on one trail piece's curve.
inline constexpr int kTrailPoints = 21;

// What the pointer did over one frame: from the previous frame's position, through the
// positions it reported in between (none when it went straight), to this frame's.
struct Step {
  Vec3 from;
  std::span<const Vec3> via;
  Vec3 to;
};

// The z of the cross product of two vectors in the xy plane.
float CrossZ(Vec3 v1, Vec3 v2);

// True when a piece of the step crosses segment[0] -> segment[1] in the one counting
// direction: on an upright bar (start below end) only from right to left. Touching the
// bar, or passing through one of its ends, is not a crossing.
bool Crosses(const Step& step, const std::array<Vec3, 2>& segment);

// The length of the step's path (not its chord).
float Length(const Step& step);

// The step in six-hundredths of the width of the view the game is drawn into; frame time
// does not enter. 0 for a view of no width.
float Speed(const Step& step, float viewWidth);

// The Hermite curve from touch[2] to touch[1] with tangents from touch[3] and touch[0]
// ([0] the latest position), at z -100 so it draws in front of the fighters.
std::array<Vec3, kTrailPoints> TrailCurve(const std::array<Vec3, 4>& touch);

}  // namespace orv::swipe
