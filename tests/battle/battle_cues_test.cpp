// Cues of the battle that a player learns from: the swipe hint points where the judgement
// looks, on every opponent; the opening banner leaves her face clear once the first turn's
// time runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/battle_main.h"
#include "battle_fixture.h"
#include "platform/render.h"

namespace orv {
namespace {

using test::Battle;

// The hint arrow's point lies this far left of the arrow's centre (its art is 180 wide).
constexpr float kHintTip = 73;

TEST(BattleCues, TheSwipeHintSweepsAcrossTheHitBarOntoTheCriticalBarOfEveryOpponent) {
  for (int stage = 1; stage <= 5; ++stage) {
    Battle b(stage);
    ASSERT_TRUE(b.ToPlayerTurn());
    BattleMain& bm = *b.bm;
    GameObject* hint = bm.EnemyObject->FindChild("SwipeHint");
    ASSERT_TRUE(hint);
    auto* sprite = hint->GetComponent<SpriteRenderer>();
    float leftmost = 1e9f, rightmost = -1e9f, yAtLeftmost = 0;
    Vec3 crit0, crit1, hit0, hit1;
    for (int frame = 0; frame < 90; ++frame) {  // the first sweep of her idle
      b.eng->Step();
      if (!hint->activeInHierarchy() || sprite->color.a < 0.3f) continue;
      Vec3 tip = hint->transform.position() - Vec3{kHintTip, 0, 0};
      rightmost = std::max(rightmost, tip.x);
      if (tip.x < leftmost) {
        leftmost = tip.x;
        yAtLeftmost = tip.y;
        bm.Lsc->CariculateVector(1);  // the segments as the judgement sees them now
        crit0 = bm.Lsc->Critical_Start_Position, crit1 = bm.Lsc->Critical_End_Position;
        hit0 = bm.Lsc->Hit_Start_Position, hit1 = bm.Lsc->Hit_End_Position;
      }
    }
    ASSERT_LT(leftmost, 1e9f) << "stage " << stage << ": no hint shown";
    float critX = (crit0.x + crit1.x) / 2, critY = (crit0.y + crit1.y) / 2, hitX = (hit0.x + hit1.x) / 2;
    EXPECT_GT(rightmost, hitX + 100) << "stage " << stage << ": the sweep starts off her face";
    EXPECT_GT(leftmost, critX) << "stage " << stage;
    EXPECT_LT(leftmost, critX + 25) << "stage " << stage << ": the point ends on the critical bar";
    EXPECT_NEAR(yAtLeftmost, critY, 8) << "stage " << stage << ": at the critical bar's height";
    EXPECT_GT(yAtLeftmost, std::min(hit0.y, hit1.y)) << "stage " << stage;
    EXPECT_LT(yAtLeftmost, std::max(hit0.y, hit1.y)) << "stage " << stage;
  }
}

struct Box {
  float left, right, bottom, top;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

// A sprite's drawn rectangle in world units (no rotation).
Box SpriteBox(const GameObject& obj, Vec2 inset = {1, 1}, Vec2 offset = {0, 0}) {
  const auto* s = obj.GetComponent<SpriteRenderer>();
  Vec3 p = obj.transform.position();
  Vec2 k = obj.transform.LossyScale();
  float hw = s->size.x * k.x * inset.x / 2, hh = s->size.y * k.y * inset.y / 2;
  float cx = p.x + offset.x * k.x, cy = p.y + offset.y * k.y;
  return {cx - hw, cx + hw, cy - hh, cy + hh};
}

TEST(BattleCues, TheOpeningBannerLeavesHerFaceClearWhileTheFirstTurnRuns) {
  for (int stage : {1, 5}) {
    Battle b(stage);
    ASSERT_TRUE(b.ToPlayerTurn());
    BattleMain& bm = *b.bm;
    GameObject* band = b.world().Find("Band");
    GameObject* face = bm.EnemyObject->FindChild("FaceBase");
    ASSERT_TRUE(band && face);
    int shown = 0;
    for (int frame = 0; frame < 120 && bm.StageStatus == STAGE_STATUS::PLAYER_TURN; ++frame, b.eng->Step()) {
      if (!band->activeInHierarchy() || band->GetComponent<SpriteRenderer>()->color.a < 0.05f) continue;
      ++shown;
      // The face oval of the face art: 244 x 296 of its 400 x 440, centred 15 below the middle.
      Box oval = SpriteBox(*face, {244.f / 400, 296.f / 440}, {0, -15});
      EXPECT_FALSE(SpriteBox(*band).Overlaps(oval)) << "stage " << stage << ", frame " << frame << " of the turn";
    }
    EXPECT_GT(shown, 0) << "stage " << stage << ": the banner still shows when the first turn begins";
  }
}

}  // namespace
}  // namespace orv
