// Anchored top-level objects: a HUD piece placed by a fraction of the visible view stays
// at that place on the screen whatever its size and aspect, following the main camera.
#include <gtest/gtest.h>

#include "platform/render.h"
#include "support/test_world.h"

namespace orv {
namespace {

struct AnchorCase {
  const char* name;
  int width, height;
  float orthographicSize;
  Vec2 anchor;
  Vec2 position;  // world units from the anchored point
  Vec2 screen;    // where it shows, screen pixels
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class ViewAnchorTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(ViewAnchorTest, AnAnchoredPieceShowsAtItsPlaceOnTheScreen) {
  const AnchorCase& c = GetParam();
  test::ScratchContent content;
  content.Scene("Hud", {{{"name", "Cam"}, {"components", {{{"type", "Camera"}, {"orthographicSize", c.orthographicSize}}}}},
                        {{"name", "Piece"},
                         {"anchor", {c.anchor.x, c.anchor.y}},
                         {"position", {c.position.x, c.position.y}},
                         {"children", {{{"name", "Kid"}, {"position", {10, 0}}}}}}});
  EngineOptions options;
  options.screenW = c.width;
  options.screenH = c.height;
  test::TestEngine eng(content.root(), options);
  eng.Boot("Hud");
  eng.Step();
  const Camera* cam = eng.world().mainCamera();
  ASSERT_NE(cam, nullptr);
  GameObject* piece = eng.world().Find("Piece");
  Vec3 at = cam->WorldToScreenPoint(piece->transform.position());
  EXPECT_NEAR(at.x, c.screen.x, 0.01);
  EXPECT_NEAR(at.y, c.screen.y, 0.01);
  // Children ride along; placing the piece by world position keeps its anchor.
  const float pixelsPerUnit = float(c.height) / (2 * c.orthographicSize);
  EXPECT_NEAR(cam->WorldToScreenPoint(eng.world().Find("Kid")->transform.position()).x, c.screen.x + 10 * pixelsPerUnit,
              0.01);
  Vec3 world = piece->transform.position();
  piece->transform.SetPosition(world);
  EXPECT_NEAR(piece->transform.localPosition.x, c.position.x, 0.01);
  EXPECT_NEAR(piece->transform.localPosition.y, c.position.y, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewAnchorTest,
    ::testing::Values(AnchorCase{"RightEdgeWide", 2340, 1080, 540, {0.5f, 0}, {0, 0}, {2340, 540}},
                      AnchorCase{"RightEdgeSmall", 1280, 720, 540, {0.5f, 0}, {0, 0}, {1280, 360}},
                      AnchorCase{"InsetFromTheRightWide", 2340, 1080, 540, {0.5f, 0}, {-100, 40}, {2240, 500}},
                      AnchorCase{"TopLeftSmall", 1280, 720, 540, {-0.5f, 0.5f}, {0, 0}, {0, 0}},
                      AnchorCase{"RightEdgeZoomedIn", 2340, 1080, 270, {0.5f, 0}, {0, 0}, {2340, 540}},
                      AnchorCase{"CentreUnanchored", 2340, 1080, 540, {0, 0}, {100, 0}, {1270, 540}}),
    [](const ::testing::TestParamInfo<AnchorCase>& p) { return std::string(p.param.name); });

// The view follows the screen: when its size changes the piece is at the new edge from
// the next frame.
TEST(ViewAnchor, FollowsANewScreenSize) {
  test::ScratchContent content;
  content.Scene("Hud", {{{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}},
                        {{"name", "Piece"}, {"anchor", {0.5, -0.5}}}});
  EngineOptions options;
  options.screenW = 1920;
  options.screenH = 1080;
  test::TestEngine eng(content.root(), options);
  eng.Boot("Hud");
  eng.Step();
  const Camera* cam = eng.world().mainCamera();
  GameObject* piece = eng.world().Find("Piece");
  EXPECT_NEAR(cam->WorldToScreenPoint(piece->transform.position()).x, 1920, 0.01);
  eng.world().screen().SetResolution(2340, 1080, false, 60);
  eng.Step();
  Vec3 at = cam->WorldToScreenPoint(piece->transform.position());
  EXPECT_NEAR(at.x, 2340, 0.01);
  EXPECT_NEAR(at.y, 1080, 0.01);
}

}  // namespace
}  // namespace orv
