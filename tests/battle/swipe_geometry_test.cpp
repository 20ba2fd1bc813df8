// The swipe's geometry on its own: the crossing test, the speed of a step and the trail
// curve, as tables of points.
#include "battle/swipe_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv::swipe {
namespace {

struct Pointer {
  Vec3 from;
  std::vector<Vec3> via;
  Vec3 to;
  Step step() const { return {from, via, to}; }
};

TEST(SwipeGeometry, OnlyAStepFromRightToLeftCrossesAnUprightBar) {
  const std::array<Vec3, 2> upright{Vec3{0, -50, 0}, Vec3{0, 50, 0}};  // start below end
  const std::array<Vec3, 2> downward{Vec3{0, 50, 0}, Vec3{0, -50, 0}};
  struct Case {
    const char* what;
    Pointer pointer;
    const std::array<Vec3, 2>* bar;
    bool crosses;
  } cases[] = {
      {"right to left", {{20, 0, 0}, {}, {-20, 0, 0}}, &upright, true},
      {"left to right", {{-20, 0, 0}, {}, {20, 0, 0}}, &upright, false},
      {"left to right across a bar drawn downwards", {{-20, 0, 0}, {}, {20, 0, 0}}, &downward, true},
      {"passes above the bar", {{20, 60, 0}, {}, {-20, 60, 0}}, &upright, false},
      {"ends on the bar", {{20, 0, 0}, {}, {0, 0, 0}}, &upright, false},
      {"starts on the bar", {{0, 0, 0}, {}, {-20, 0, 0}}, &upright, false},
      {"through the bar's end point", {{20, 50, 0}, {}, {-20, 50, 0}}, &upright, false},
      {"slanted", {{20, 40, 0}, {}, {-20, -40, 0}}, &upright, true},
      {"no movement", {{20, 0, 0}, {}, {20, 0, 0}}, &upright, false},
      // The pointer's path between frames counts, not the chord between them.
      {"a hook whose chord passes above", {{20, 60, 0}, {{20, 0, 0}, {-20, 0, 0}}, {-20, 60, 0}}, &upright, true},
      {"a path that only touches the bar", {{20, 0, 0}, {{0, 0, 0}}, {20, 10, 0}}, &upright, false},
      {"across and back again", {{20, 0, 0}, {{-20, 0, 0}}, {20, 0, 0}}, &upright, true},
      {"back and forth left of the bar", {{-40, 0, 0}, {{-10, 0, 0}, {-30, 0, 0}}, {-5, 0, 0}}, &upright, false},
      {"a chord across, a path around the bar's top",
       {{20, 0, 0}, {{20, 80, 0}, {-20, 80, 0}}, {-20, 0, 0}}, &upright, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Crosses(c.pointer.step(), *c.bar), c.crosses) << c.what;
}

TEST(SwipeGeometry, CrossZIsTheZOfTheCrossProductInThePlane) {
  struct Case {
    Vec3 v1, v2;
    float z;
  } cases[] = {
      {{2, 3, 9}, {5, 7, 9}, 2 * 7 - 3 * 5},  // z does not enter
      {{1, 0, 0}, {0, 1, 0}, 1},
      {{0, 1, 0}, {1, 0, 0}, -1},
      {{4, 2, 0}, {2, 1, 0}, 0},  // parallel
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CrossZ(c.v1, c.v2), c.z) << c.v1.x << "," << c.v1.y;
}

// The step's length through the reported path, in six-hundredths of the view's width.
TEST(SwipeGeometry, SpeedIsThePathOverTheFrameNormalisedToTheViewWidth) {
  struct Case {
    const char* what;
    Pointer pointer;
    float viewWidth;
    float length, speed;
  } cases[] = {
      {"just under 30 on 1200", {{0, 0, 0}, {}, {-59, 0, 0}}, 1200, 59, 29.5f},
      {"30 on 1200", {{0, 0, 0}, {}, {-60, 0, 0}}, 1200, 60, 30},
      {"a 3-4-5 step, any direction", {{10, 10, 0}, {}, {46, 58, 0}}, 1200, 60, 30},
      {"no movement", {{0, 0, 0}, {}, {0, 0, 0}}, 1200, 0, 0},
      {"the same step on a wider view is slower", {{0, 0, 0}, {}, {-60, 0, 0}}, 2400, 60, 15},
      {"z does not enter", {{0, 0, 5}, {}, {-60, 0, -50}}, 1200, 60, 30},
      {"a zigzag's path, not its 40-unit chord", {{-300, 0, 0}, {{-100, 0, 0}, {0, 0, 0}}, {-40, 0, 0}}, 1920, 340, 106.25f},
      {"a hook", {{100, 0, 0}, {{-100, 0, 0}, {-100, 400, 0}}, {100, 400, 0}}, 1920, 800, 250},
      {"a view of no width", {{0, 0, 0}, {}, {-60, 0, 0}}, 0, 60, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Length(c.pointer.step()), c.length) << c.what;
    EXPECT_FLOAT_EQ(Speed(c.pointer.step(), c.viewWidth), c.speed) << c.what;
  }
}

// The piece runs from touch[2] to touch[1], its tangents taken from the points either side.
TEST(SwipeGeometry, TheTrailCurveRunsFromTheFrameBeforeLastToTheLastFrame) {
  struct Case {
    const char* what;
    std::array<Vec3, 4> touch;  // [0] latest
    Vec3 middle;                // the point at t = 0.5
  } cases[] = {
      {"even steps make a straight, even piece", {Vec3{0, 0, 0}, {-10, 0, 0}, {-20, 0, 0}, {-30, 0, 0}}, {-15, 0, -100}},
      // Tangents (10, 0) at the start and (0, 10) at the end pull the middle off the chord.
      {"a turn bends the piece", {Vec3{10, 20, 0}, {10, 0, 0}, {0, 0, 0}, {-20, 0, 0}}, {6.25f, -1.25f, -100}},
      {"a resting finger draws a point", {Vec3{5, 7, 3}, {5, 7, 3}, {5, 7, 3}, {5, 7, 3}}, {5, 7, -100}},
  };
  for (const Case& c : cases) {
    std::array<Vec3, kTrailPoints> points = TrailCurve(c.touch);
    EXPECT_FLOAT_EQ(points.front().x, c.touch[2].x) << c.what;
    EXPECT_FLOAT_EQ(points.front().y, c.touch[2].y) << c.what;
    EXPECT_NEAR(points.back().x, c.touch[1].x, 1e-4f) << c.what;
    EXPECT_NEAR(points.back().y, c.touch[1].y, 1e-4f) << c.what;
    EXPECT_NEAR(points[10].x, c.middle.x, 1e-4f) << c.what;
    EXPECT_NEAR(points[10].y, c.middle.y, 1e-4f) << c.what;
    for (const Vec3& p : points) EXPECT_FLOAT_EQ(p.z, -100) << c.what;
  }
}

}  // namespace
}  // namespace orv::swipe
