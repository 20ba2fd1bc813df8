// The heroine's turn: swipe damage, criticals and the score, weak and out slaps with the
// opponent's dodge-or-counter draw, and the knock-out.
#include <gtest/gtest.h>

#include "battle/battle_main.h"
#include "battle_fixture.h"

namespace orv {
namespace {

using test::Battle;

struct Segments {
  Vec3 hitMid;
  float critLow, critHigh;
};

// A battle in the heroine's first turn with the opponent held still.
Segments Still(Battle& b) {
  EXPECT_TRUE(b.ToPlayerTurn());
  b.FreezeOpponent();
  b.bm->Lsc->CariculateVector(1);
  const LineCalculateSc& l = *b.bm->Lsc;
  Vec3 mid = (l.Hit_Start_Position + l.Hit_End_Position) * 0.5f;
  return {mid, std::min(l.Critical_Start_Position.y, l.Critical_End_Position.y),
          std::max(l.Critical_Start_Position.y, l.Critical_End_Position.y)};
}

// Press at `from`, then one step of `step` world units to the left.
void PressAndStep(Battle& b, Vec3 from, float step, float lengthBefore) {
  b.Frame(false, from);
  b.Frame(true, from);
  ASSERT_EQ(b.bm->PlayerStatus, P_TURN::PLAYER_SYIPE);
  b.bm->PlayerLength = lengthBefore;
  b.Frame(true, {from.x - step, from.y, 0});
}

TEST(PlayerTurn, DamageIsPowerPlusSpeedAndLengthBonusesFixedWhenTheHitSegmentIsCrossed) {
  struct Case {
    float step;          // world units in the crossing frame, on a 1920-pixel display
    float lengthBefore;  // the swipe's length before that frame
    float damage;
  } cases[] = {
      {480, 350, 127.5f},  // lg 150: + 15; length 500: + 12.5
      {320, 0, 100.f},     // lg exactly 100: no speed bonus; length 100: none
      {192, 300, 109.f},   // lg 60; length 360: + 9
      {192, 140, 100.f},   // length exactly 200: no length bonus
  };
  for (const auto& c : cases) {
    Battle b;
    Segments s = Still(b);
    ASSERT_EQ(b.bm->PlayerAttackPower, 100);
    PressAndStep(b, {s.hitMid.x + 100, s.hitMid.y, 0}, c.step, c.lengthBefore);
    EXPECT_EQ(b.bm->ResultHit, 1) << c.step;
    EXPECT_FLOAT_EQ(b.bm->PlayerAttackDamage, c.damage) << c.step << " after " << c.lengthBefore;
  }
}

TEST(PlayerTurn, ACriticalAddsItsDamageAndScoresOneAndAHalfTimes) {
  struct Case {
    bool throughCritical;
    float damage;
    int score;
    int criticals;
    P_TURN next;
  } cases[] = {
      {true, 137.5f, 206, 1, P_TURN::PLAYER_CRITICAL},
      {false, 127.5f, 127, 0, P_TURN::PLAYER_SUCESS},
  };
  for (const auto& c : cases) {
    Battle b;
    Segments s = Still(b);
    float y = c.throughCritical ? (s.critLow + s.critHigh) / 2 : s.critLow - 30;
    b.bm->PlayerCriticalAdd = 10;
    int scoreBefore = b.bm->Score;
    float hpBefore = b.bm->EnemyHitPoint;
    PressAndStep(b, {s.hitMid.x + 100, y, 0}, 480, 350);
    EXPECT_EQ(b.bm->ResultCritical, c.throughCritical ? 1 : 0);
    b.Frame(false, {s.hitMid.x - 380, y, 0});  // release: the swipe is judged next frame
    b.eng->Step();
    EXPECT_FLOAT_EQ(b.bm->PlayerAttackDamage, c.damage);
    EXPECT_EQ(b.bm->Score - scoreBefore, c.score);
    EXPECT_EQ(b.bm->CriticalCount, c.criticals);
    EXPECT_FLOAT_EQ(b.bm->Critical_length, 1.1f);
    EXPECT_FLOAT_EQ(b.bm->EnemyHitPoint, hpBefore - c.damage);
    EXPECT_FLOAT_EQ(b.bm->piyo_count, c.damage);
    EXPECT_EQ(b.bm->PlayerStatus, c.next);
  }
}

TEST(PlayerTurn, WeakAndOutSlapsLetTheOpponentDodgeOrCounterByADrawWithBothEndsIncluded) {
  Battle b;
  Still(b);
  BattleMain& bm = *b.bm;
  struct Case {
    int hit, out;
    float chance, draw;
    P_TURN next;
  } cases[] = {
      {1, 0, 0, 0, P_TURN::PLAYER_MISS},        // weak slap: a draw of exactly 0 still dodges
      {1, 0, 0, 0.5f, P_TURN::PLAYER_DAMAGE},
      {1, 0, 100, 100, P_TURN::PLAYER_MISS},    // 100 always dodges
      {1, 0, 99.5f, 100, P_TURN::PLAYER_DAMAGE},
      {0, 1, 0, 0, P_TURN::PLAYER_MISS},        // out slap
      {0, 1, 40, 40.5f, P_TURN::PLAYER_DAMAGE},
      {0, 1, 100, 100, P_TURN::PLAYER_MISS},
  };
  for (const auto& c : cases) {
    bm.PlayerStatus = P_TURN::PLAYER_ATTACKCHECK;
    bm.ResultHit = c.hit;
    bm.ResultOut = c.out;
    bm.ResultCritical = 1;  // a weak slap deals nothing even through the critical segment
    bm.PlayerAttackDamage = 50;
    bm.LowerAttackDamageLimit = 60;
    bm.EnemyEscape = c.hit ? c.chance : 0;
    bm.EnemyMissReverse = c.out ? c.chance : 0;
    bm.CriticalCount = 2;
    bm.Critical_length = 1.3f;
    float hp = bm.EnemyHitPoint;
    b.world().rules().Force(c.draw);
    bm.PlayerTurnStep();
    EXPECT_EQ(bm.PlayerStatus, c.next) << c.hit << " " << c.chance << " " << c.draw;
    EXPECT_EQ(bm.CriticalCount, 0);
    EXPECT_FLOAT_EQ(bm.Critical_length, 1.0f);
    EXPECT_FLOAT_EQ(bm.EnemyHitPoint, hp);
  }
}

TEST(PlayerTurn, ACounterAttackHurtsTheHeroineAndAFatalOneEndsTheBattle) {
  Battle b;
  Still(b);
  BattleMain& bm = *b.bm;
  bm.PlayerStatus = P_TURN::PLAYER_DAMAGE;
  bm.EnemyAttackPower = 50;
  bm.PlayerTurnStep();
  EXPECT_FLOAT_EQ(bm.PlayerHitPoint, 450);
  EXPECT_EQ(bm.PlayerStatus, P_TURN::PLAYER_AFTERWAIT);
  bm.PlayerStatus = P_TURN::PLAYER_DAMAGE;
  bm.EnemyAttackPower = 450;
  bm.PlayerTurnStep();
  EXPECT_EQ(bm.StageStatus, STAGE_STATUS::PLAYER_LOSE);
  EXPECT_FLOAT_EQ(bm.PlayerHitPoint, 450);  // no negative HP is stored
}

TEST(PlayerTurn, AKnockOutSlapEndsTheBattleAtOnce) {
  Battle b;
  Still(b);
  BattleMain& bm = *b.bm;
  bm.PlayerStatus = P_TURN::PLAYER_ATTACKCHECK;
  bm.ResultHit = 1;
  bm.ResultCritical = 0;
  bm.PlayerAttackDamage = 120;
  bm.EnemyHitPoint = 120;
  int score = bm.Score;
  bm.PlayerTurnStep();
  EXPECT_EQ(bm.StageStatus, STAGE_STATUS::PLAYER_WIN);
  EXPECT_EQ(bm.PlayerStatus, P_TURN::PLAYER_ATTACKCHECK);
  EXPECT_FLOAT_EQ(bm.EnemyHitPoint, 120);
  EXPECT_EQ(bm.Score, score + 120);
  EXPECT_FLOAT_EQ(bm.piyo_count, 0);
}

TEST(PlayerTurn, ATapWithoutMovementCountsAsNothingAndReplaysTheReadyPose) {
  Battle b;
  Segments s = Still(b);
  Vec3 at{s.hitMid.x + 100, s.hitMid.y, 0};
  b.Frame(false, at);
  b.Frame(true, at);
  EXPECT_EQ(b.bm->PlayerAnimator->GetCurrentAnimatorStateInfo(0).name, "v_set2");
  b.Frame(false, at);
  b.eng->Step();
  EXPECT_EQ(b.bm->PlayerStatus, P_TURN::PLAYER_NOTOUCH);
  EXPECT_EQ(b.bm->PlayerAnimator->GetCurrentAnimatorStateInfo(0).name, "v_set");
}

}  // namespace
}  // namespace orv
