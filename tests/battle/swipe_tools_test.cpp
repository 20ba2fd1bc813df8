// The swipe tools in a booted battle: the speed threshold against the view the game is
// drawn into, the pointer's path between frames, and the trail ring. The geometry alone is
// tested in swipe_geometry_test.
#include <gtest/gtest.h>

#include <vector>

#include "battle/battle_main.h"
#include "battle_fixture.h"
#include "battle_view/line_calculate_sc.h"

namespace orv {
namespace {

using test::Battle;

// At 60 frames a second the threshold of 30 asks for the same number of view widths per
// second on a view of any width at the same height: a 1280 x 720 window wants 2 560 px/s,
// a 1920 x 1080 view 5 760 px/s. The pointer's pixels go through the game's own camera.
TEST(SwipeTools, TheThresholdInPixelsPerSecondFollowsTheViewTheGameIsDrawnInto) {
  struct Case {
    int w, h;
    float pxPerSecond;
  } cases[] = {{1280, 720, 2560}, {1920, 1080, 5760}, {2340, 1080, 7020}};
  for (const Case& c : cases) {
    Battle b(1, c.w, c.h);
    ASSERT_NE(b.bm, nullptr);
    const Camera* cam = b.world().mainCamera();
    ASSERT_NE(cam, nullptr);
    auto world = [&](float x) { return cam->ScreenToWorldPoint({x, float(c.h) / 2, 10}); };
    for (float share : {0.98f, 1.02f}) {
      float step = c.pxPerSecond * share / 60;
      float x0 = float(c.w) * 0.75f;
      b.bm->TouchList[1] = world(x0);
      b.bm->TouchList[0] = world(x0 - step);
      b.bm->MeasureSwipe(30);
      EXPECT_EQ(b.bm->SpeedCheck, share > 1) << c.w << "x" << c.h << " at " << share * c.pxPerSecond << " px/s";
    }
  }
}

// A mouse reports many positions between two frames; the frame's step is the path they
// draw. With one position a frame (a script, the bot) the path is the chord.
TEST(SwipeTools, MotionBetweenTwoFramesIsTheFramesStep) {
  struct Case {
    const char* what;
    Vec3 press;                 // from the middle of her hit bar, world units (here pixels)
    std::vector<Vec3> offsets;  // the next frame's path, from the press
    bool hit, fast;
    float length;  // of the path
  } cases[] = {
      // Leftwards across her cheek, up past the bar's top and back to the right of it.
      {"a hook whose chord misses the bar", {100, 0, 0}, {{-200, 0, 0}, {-200, 400, 0}, {0, 400, 0}}, true, true, 800},
      {"the hook's chord in one step", {100, 0, 0}, {{0, 400, 0}}, false, true, 400},
      // Back and forth beside her face: a short chord, a long path.
      {"a zigzag", {-300, 0, 0}, {{-100, 0, 0}, {0, 0, 0}, {-40, 0, 0}}, false, true, 240},
      {"the zigzag's chord in one step", {-300, 0, 0}, {{-40, 0, 0}}, false, false, 40},
  };
  for (const Case& c : cases) {
    Battle b;
    ASSERT_TRUE(b.ToPlayerTurn());
    b.FreezeOpponent();
    b.bm->Lsc->CariculateVector(1);
    const LineCalculateSc& l = *b.bm->Lsc;
    Vec3 mid = (l.Hit_Start_Position + l.Hit_End_Position) * 0.5f;
    ASSERT_LT(std::max(l.Hit_Start_Position.y, l.Hit_End_Position.y), mid.y + 400) << "the hook passes above the bar";
    Vec3 from = mid + c.press;
    b.Frame(false, from);
    b.Frame(true, from);
    ASSERT_EQ(b.bm->PlayerStatus, P_TURN::PLAYER_SYIPE) << c.what;
    std::vector<Vec3> path;
    for (Vec3 o : c.offsets) path.push_back(from + o);
    b.HoldAlong(path);
    b.eng->Step();
    EXPECT_EQ(b.bm->ResultHit, c.hit ? 1 : 0) << c.what;
    EXPECT_EQ(b.bm->SpeedCheck, c.fast) << c.what;
    EXPECT_NEAR(b.bm->lg, c.length * 600 / 1920, 0.01f) << c.what;
  }
}

TEST(SwipeTools, TrailPiecesFillTheRingFromSlotOneAndEraseTrailRemovesEveryOne) {
  Battle b;
  ASSERT_NE(b.bm, nullptr);
  BattleMain& bm = *b.bm;
  bm.TouchList = {Vec3{0, 0, 0}, Vec3{-10, 0, 0}, Vec3{-20, 0, 0}, Vec3{-30, 0, 0}};
  bm.EmitTrail();
  EXPECT_EQ(bm.llscCount, 1);
  ASSERT_NE(bm.llsc[1].get(), nullptr);
  // The Hermite curve runs from TouchList[2] to [1], at z -100.
  EXPECT_FLOAT_EQ(bm.TrailPos[0].x, -20);
  EXPECT_FLOAT_EQ(bm.TrailPos[20].x, -10);
  EXPECT_FLOAT_EQ(bm.TrailPos[10].z, -100);
  for (int i = 0; i < 49; ++i) bm.EmitTrail();
  EXPECT_EQ(bm.llscCount, 0);  // the fiftieth piece after slot 1 lands in slot 0
  ASSERT_NE(bm.llsc[0].get(), nullptr);
  bm.EraseTrail();
  b.eng->Step();
  for (int i = 0; i < BattleMain::kTrailSlots; ++i) EXPECT_EQ(bm.llsc[size_t(i)].get(), nullptr) << i;
}

TEST(SwipeTools, TrailPiecesRemoveThemselvesAfterHalfASecond) {
  Battle b;
  ASSERT_NE(b.bm, nullptr);
  b.bm->EmitTrail();
  ASSERT_NE(b.bm->llsc[1].get(), nullptr);
  b.eng->Step(29);
  EXPECT_NE(b.bm->llsc[1].get(), nullptr);
  b.eng->Step(2);
  EXPECT_EQ(b.bm->llsc[1].get(), nullptr);
  b.bm->EraseTrail();  // a slot whose piece is gone is skipped
}

}  // namespace
}  // namespace orv
