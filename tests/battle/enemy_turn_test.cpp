// The opponent's turn: when and which attack begins, the guard flick and its window,
// doubles, and the critical counter.
#include <gtest/gtest.h>

#include "battle/battle_main.h"
#include "battle_fixture.h"

namespace orv {
namespace {

using test::Battle;

// The opponent's turn has begun; she starts no attack of her own.
void InEnemyTurn(Battle& b) {
  ASSERT_TRUE(b.ToPlayerTurn());
  b.bm->EnemyPara->Enemy_AttackValue = 0;
  b.bm->StageStatus = STAGE_STATUS::ENEMY_TURN_INIT;
  b.eng->Step();
  ASSERT_EQ(b.bm->StageStatus, STAGE_STATUS::ENEMY_TURN);
}

std::string EnemyState(Battle& b) { return b.bm->EnemyAnimator->GetCurrentAnimatorStateInfo(0).name; }

TEST(EnemyTurn, AttacksBeginByAPerFrameChanceAndTheirKindByFreshDrawsInOrder) {
  Battle b;
  InEnemyTurn(b);
  BattleMain& bm = *b.bm;
  bm.EnemyFake = 50;
  bm.EnemyCritical = 50;
  bm.EnemyDubble = 50;
  struct Case {
    std::vector<float> draws;
    EnemyMove_Status next;
    int mode;
  } cases[] = {
      {{29.9f, 49.9f}, EnemyMove_Status::ENEMY_FAKE, 3},
      {{0, 50, 0}, EnemyMove_Status::ENEMY_CRITICALSET, 1},
      {{0, 50, 50, 0}, EnemyMove_Status::ENEMY_DUBBLESET1, 2},
      {{0, 50, 50, 50, 2}, EnemyMove_Status::ENEMY_SET1_4, 0},  // a pick of exactly n takes the last entry
      {{30}, EnemyMove_Status::ENEMY_PRESET, 0},                // x < 30 fails at exactly 30
  };
  bm.EnemyPara->Enemy_AttackValue = 30;
  for (const auto& c : cases) {
    bm.EnemyMoveStatus = EnemyMove_Status::ENEMY_PRESET;
    bm.EnemyAttackMode = 0;
    for (float d : c.draws) b.world().rules().Force(d);
    bm.EnemyTurnStep();
    EXPECT_EQ(bm.EnemyMoveStatus, c.next) << c.draws.size();
    EXPECT_EQ(bm.EnemyAttackMode, c.mode);
  }
  EXPECT_EQ(bm.EnemyAttackR, 1);
  EXPECT_EQ(EnemyState(b), "e1_set1");
}

TEST(EnemyTurn, NoAttackBeginsAtZeroChanceNorInTheLastFifthOfTheGauge) {
  Battle b;
  InEnemyTurn(b);
  BattleMain& bm = *b.bm;
  b.eng->Step(60);
  EXPECT_EQ(bm.EnemyMoveStatus, EnemyMove_Status::ENEMY_PRESET);
  bm.EnemyPara->Enemy_AttackValue = 100;
  bm.GageAnime->Play("EnemyTurn", 0, 0.8f);
  bm.GageAnime->speed = 0;
  b.eng->Step(30);
  EXPECT_EQ(bm.EnemyMoveStatus, EnemyMove_Status::ENEMY_PRESET);
  bm.GageAnime->Play("EnemyTurn", 0, 0.5f);
  b.eng->Step();
  EXPECT_NE(bm.EnemyMoveStatus, EnemyMove_Status::ENEMY_PRESET);
}

TEST(EnemyTurn, AGuardIsAFastFlickToTheRightInRawWorldUnits) {
  struct Case {
    int w, h;
    float dx;
    bool guards;
  } cases[] = {{1200, 675, 90, true}, {2400, 1350, 90, false}, {1200, 675, -90, false}, {1200, 675, 89.5f, false}};
  for (const auto& c : cases) {
    Battle b(1, c.w, c.h);
    InEnemyTurn(b);
    Vec3 at{200, -200, 0};
    b.Frame(false, at);
    b.Frame(true, at);
    b.Frame(true, {at.x + c.dx, at.y, 0});
    EXPECT_EQ(b.bm->PlayerMoveStatus == PlayerMove_Status::PLAYER_GURD, c.guards) << c.w << " " << c.dx;
    EXPECT_EQ(b.bm->gurd_flg, c.guards ? 1 : 0);
  }
}

TEST(EnemyTurn, AFlickWhileHurtIsIgnoredAndTheSameTouchCanGuardLater) {
  Battle b(1, 1200, 675);
  InEnemyTurn(b);
  BattleMain& bm = *b.bm;
  bm.PlayerMoveStatus = PlayerMove_Status::PLAYER_DAMAGE;
  bm.PlayerDamageSet();
  Vec3 at{0, -200, 0};
  b.Frame(false, at);
  b.Frame(true, at);
  at.x += 100;
  b.Frame(true, at);
  EXPECT_EQ(bm.gurd_flg, 0);
  EXPECT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_DAMAGE);
  bm.PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
  at.x += 100;
  b.Frame(true, at);
  EXPECT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_GURD);
  EXPECT_EQ(bm.PlayerGurdMotion, 1);
}

// One guard a touch: ready again (as against a double's second strike), the same touch's
// next flick does nothing, a new press's flick guards.
TEST(EnemyTurn, ATouchGuardsOnceAndANewPressCanGuardAgain) {
  Battle b(1, 1200, 675);
  InEnemyTurn(b);
  BattleMain& bm = *b.bm;
  Vec3 at{-200, -200, 0};
  auto flick = [&] {
    at.x += 100;
    b.Frame(true, at);
  };
  b.Frame(false, at);
  b.Frame(true, at);
  flick();
  ASSERT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_GURD);
  bm.PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
  flick();
  EXPECT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_INPUT);
  b.Frame(false, at);
  b.Frame(true, at);
  flick();
  EXPECT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_GURD);
  EXPECT_EQ(bm.gurd_flg, 1);
}

// The heroine guards with her pose at `guardTime` when a strike of `kind` starts.
void StrikeAgainstGuard(Battle& b, EnemyMove_Status strike, int mode, float guardTime) {
  BattleMain& bm = *b.bm;
  bm.PlayerGuardSet();
  bm.PlayerAnimator->Play("v_guard", 0, guardTime);
  bm.PlayerMoveStatus = PlayerMove_Status::PLAYER_GURD;
  bm.EnemyMoveStatus = strike;
  bm.EnemyAttackMode = mode;
  bm.EnemyTurnStep();
}

TEST(EnemyTurn, AGuardHoldsWhileItsPoseIsInItsFirstHalf) {
  struct Case {
    float guardTime;
    bool guarded;
  } cases[] = {{0.5f, true}, {0.51f, false}, {0.0f, true}};
  for (const auto& c : cases) {
    Battle b;
    InEnemyTurn(b);
    BattleMain& bm = *b.bm;
    StrikeAgainstGuard(b, EnemyMove_Status::ENEMY_ATTACK1_4, 0, c.guardTime);
    EXPECT_EQ(EnemyState(b), c.guarded ? "e1_miss" : "e1_attack0") << c.guardTime;
    EXPECT_FLOAT_EQ(bm.PlayerHitPoint, c.guarded ? 500 : 450);
    EXPECT_EQ(bm.PlayerMoveStatus, c.guarded ? PlayerMove_Status::PLAYER_GURD : PlayerMove_Status::PLAYER_DAMAGE);
    EXPECT_EQ(bm.EnemyAttackMotion, 0);
  }
}

TEST(EnemyTurn, ACriticalStrikeAddsItsDamageAndAFatalBlowEndsTheBattle) {
  Battle b;
  InEnemyTurn(b);
  BattleMain& bm = *b.bm;
  StrikeAgainstGuard(b, EnemyMove_Status::ENEMY_CRITICAL_ATTACK, 1, 0.9f);
  EXPECT_FLOAT_EQ(bm.PlayerHitPoint, 500 - (50 + 20));
  EXPECT_EQ(bm.PlayerAnimator->GetCurrentAnimatorStateInfo(0).name, "v_damagec");
  bm.PlayerHitPoint = 50;
  StrikeAgainstGuard(b, EnemyMove_Status::ENEMY_ATTACK1_4, 0, 0.9f);
  EXPECT_EQ(bm.StageStatus, STAGE_STATUS::PLAYER_LOSE);
  EXPECT_FLOAT_EQ(bm.PlayerHitPoint, 50);
}

TEST(EnemyTurn, ADoubleNeedsTwoGuardsAndOpensNoCounterWindow) {
  Battle b;
  InEnemyTurn(b);
  BattleMain& bm = *b.bm;
  StrikeAgainstGuard(b, EnemyMove_Status::ENEMY_DUBBLEATTACK1, 2, 0.2f);
  EXPECT_EQ(EnemyState(b), "e1_double1");  // the first strike keeps playing: no miss
  EXPECT_FLOAT_EQ(bm.PlayerHitPoint, 500);
  EXPECT_EQ(bm.EnemyAttackMotion, 0);
  // Her guard pose plays through while the first strike is out: ready again, no counter.
  bm.PlayerAnimator->Play("v_guard", 0, 1.0f);
  bm.EnemyTurnStep();
  EXPECT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_INPUT);
  // The second strike, unguarded, lands.
  bm.EnemyAnimator->Play("e1_double1", 0, 1.0f);
  bm.EnemyTurnStep();
  EXPECT_EQ(bm.EnemyAttackMode, 0);
  EXPECT_EQ(EnemyState(b), "e1_attack0");
  EXPECT_FLOAT_EQ(bm.PlayerHitPoint, 450);
}

TEST(EnemyTurn, AGuardedStrikeOpensTheCounterWindowUntilSheRecovers) {
  Battle b;
  InEnemyTurn(b);
  BattleMain& bm = *b.bm;
  StrikeAgainstGuard(b, EnemyMove_Status::ENEMY_ATTACK1_4, 0, 0.3f);
  ASSERT_EQ(EnemyState(b), "e1_miss");
  bm.PlayerAnimator->Play("v_guard", 0, 1.0f);
  bm.EnemyTurnStep();
  EXPECT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_REVATTACK);
  bm.EnemyAnimator->Play("e1_miss", 0, 1.0f);
  bm.EnemyTurnStep();  // she leaves ENEMY_ATTACK_WAIT this frame
  bm.EnemyTurnStep();
  EXPECT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_INPUT);
}

// The window closes with the swipe it followed: a finger still down is no longer
// tracked, so its flick neither guards nor draws, until a new press.
TEST(EnemyTurn, AFingerStillDownWhenTheCounterWindowClosesIsNoLongerFollowed) {
  Battle b(1, 1200, 675);
  InEnemyTurn(b);
  BattleMain& bm = *b.bm;
  StrikeAgainstGuard(b, EnemyMove_Status::ENEMY_ATTACK1_4, 0, 0.3f);
  ASSERT_EQ(EnemyState(b), "e1_miss");
  bm.PlayerAnimator->Play("v_guard", 0, 1.0f);
  Vec3 at{-200, -200, 0};
  b.Frame(false, at);
  ASSERT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_REVATTACK);
  b.Frame(true, at);  // a press in the window starts a swipe
  ASSERT_EQ(bm.PlayerStatus_E, E_TURN_P::PLAYER_SYIPE_E);
  bm.EnemyAnimator->Play("e1_miss", 0, 1.0f);  // her miss is over: the window closes
  ASSERT_TRUE(b.StepUntil([&] { return bm.PlayerMoveStatus == PlayerMove_Status::PLAYER_INPUT; }, 5));
  EXPECT_EQ(bm.PlayerStatus_E, E_TURN_P::PLAYER_NOTOUCH_E);
  int piece = bm.llscCount;
  at.x += 100;
  b.Frame(true, at);
  EXPECT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_INPUT);
  EXPECT_EQ(bm.llscCount, piece);
}

TEST(EnemyTurn, ACriticalCounterDeals112AndScoresDoubleWhenItKnocksOut) {
  struct Case {
    float hp;
    int score;
    bool knockOut;
  } cases[] = {{400, 112, false}, {112, 224, true}};
  for (const auto& c : cases) {
    Battle b;
    InEnemyTurn(b);
    BattleMain& bm = *b.bm;
    bm.PlayerAttackPower = 100;
    bm.PlayerCriticalAdd = 10;
    bm.EnemyHitPoint = c.hp;
    bm.EnemyMissSet();
    bm.EnemyMoveStatus = EnemyMove_Status::ENEMY_ATTACK_WAIT;
    bm.PlayerMoveStatus = PlayerMove_Status::PLAYER_REVATTACK;
    bm.ResultCritical = 0;
    int score = bm.Score;
    bm.EnemyTurnStep();
    EXPECT_EQ(bm.Score, score);  // without a crossing of the critical segment nothing happens
    bm.ResultCritical = 1;
    bm.EnemyTurnStep();
    EXPECT_EQ(bm.Score - score, c.score);
    EXPECT_FLOAT_EQ(bm.PlayerAttackDamage, 112);
    EXPECT_EQ(bm.StageStatus == STAGE_STATUS::PLAYER_WIN, c.knockOut);
    if (!c.knockOut) {
      EXPECT_FLOAT_EQ(bm.EnemyHitPoint, c.hp - 112);
      EXPECT_EQ(bm.EnemyMoveStatus, EnemyMove_Status::ENEMY_DAMAGE);
      EXPECT_EQ(bm.PlayerMoveStatus, PlayerMove_Status::PLAYER_ATTACKWAIT);
    }
  }
}

TEST(EnemyTurn, ACounterSwipeCountsOnlyIfItCrossesTheCriticalSegmentBeforeTheHitSegment) {
  Battle b;
  InEnemyTurn(b);
  BattleMain& bm = *b.bm;
  bm.HitLine_Hit = {Vec3{0, -100, 0}, Vec3{0, 100, 0}};
  bm.HitLine_Critical = {Vec3{-30, -20, 0}, Vec3{-30, 20, 0}};
  bm.HitLine_Out = {Vec3{0, -300, 0}, Vec3{0, 300, 0}};
  Vec3 at{60, 0, 0};
  b.Frame(false, at);
  b.Frame(true, at);
  b.Frame(true, {-40, 0, 0});  // across both in one frame: both count
  EXPECT_EQ(bm.ResultHit, 1);
  EXPECT_EQ(bm.ResultCritical, 1);
  b.Frame(false, {-40, 0, 0});
  at = {200, 0, 0};
  b.Frame(false, at);
  b.Frame(true, at);
  b.Frame(true, {-15, 0, 0});    // the hit segment first...
  b.Frame(true, {-200, 0, 0});   // ...then the critical one, too late
  EXPECT_EQ(bm.ResultHit, 1);
  EXPECT_EQ(bm.ResultCritical, 0);
}

}  // namespace
}  // namespace orv
