// Dizziness, the capture, the rush's back-and-forth slaps and the finishing blow.
#include <cmath>

#include <gtest/gtest.h>

#include "battle/battle_main.h"
#include "battle_fixture.h"
#include "battle_view/ui_contollor.h"

namespace orv {
namespace {

using test::Battle;

// Plays the rush from the dizzy spell to the finishing blow inside a booted battle. Each test
// reaches the heroine's turn with the opponent frozen, then writes the phase it needs straight
// into `BattleMain` instead of playing up to it. From there it feeds pointer frames, steps the
// engine or calls one step method, and reads back status, HP, score and animator states. The
// phases run from dizzy through capture, slaps and a short pause to the finishing window, and the
// `RushTurn` gauge clip is the clock that ends the dizzy spell and the rush.
void Still(Battle& b) {
  ASSERT_TRUE(b.ToPlayerTurn());
  b.FreezeOpponent();
}

// Either condition is enough alone: damage that reaches the threshold, or three criticals. 30
// against a threshold of 30 counts, while 29.9 with two criticals misses both.
TEST(Rush, ThreeCriticalsOrEnoughDamageInOneTurnMakeTheOpponentDizzy) {
  struct Case {
    float damage;
    int criticals;
    bool dizzy;
  } cases[] = {{0, 3, true}, {0, 2, false}, {30, 0, true}, {29.9f, 2, false}, {500, 0, true}};
  for (const auto& c : cases) {
    Battle b;
    Still(b);
    BattleMain& bm = *b.bm;
    // All four HP bands get the same threshold, so the opponent's current HP cannot influence the
    // result.
    bm.EnemyPara->Enemy_PiyoDamage = {30, 30, 30, 30};
    bm.piyo_count = c.damage;
    bm.CriticalCount = c.criticals;
    bm.PlayerTurnStep();
    EXPECT_EQ(bm.PlayerStatus == P_TURN::PLAYER_PIYO, c.dizzy) << c.damage << " " << c.criticals;
    if (!c.dizzy) continue;
    // Both counters must be back at zero once the spell starts, or the same hits would count
    // towards another one.
    EXPECT_EQ(bm.piyo_count, 0);
    EXPECT_EQ(bm.CriticalCount, 0);
    EXPECT_EQ(bm.GageAnime->GetCurrentAnimatorStateInfo(0).name, "RushTurn");
    EXPECT_EQ(bm.EnemyAnimator->GetCurrentAnimatorStateInfo(0).name, "e1_piyo");
  }
}

TEST(Rush, TheDizzinessThresholdFollowsTheOpponentsHpBand) {
  Battle b;
  Still(b);
  BattleMain& bm = *b.bm;
  bm.EnemyPara->Enemy_PiyoDamage = {11, 22, 33, 44};
  bm.EnemyPara->WaitHp = {25, 50, 75, 100};
  struct Case {
    float hpShare;
    float threshold;
  } cases[] = {{1.0f, 11}, {0.75f, 22}, {0.5f, 33}, {0.2f, 44}};
  for (const auto& c : cases) {
    bm.EnemyHitPoint = bm.EnemyPara->Enemy_MAX_HP * c.hpShare;
    EXPECT_FLOAT_EQ(bm.GetPiyoDamage(), c.threshold) << c.hpShare;
  }
}

// The limit is strict and works on both sides: 99.9 units off grabs, exactly 100 does not.
TEST(Rush, ATapWithinAHundredUnitsOfTheCaptureButtonGrabsTheOpponent) {
  struct Case {
    float dx;
    bool captured;
  } cases[] = {{99.9f, true}, {100, false}, {-99.9f, true}, {0, true}};
  for (const auto& c : cases) {
    Battle b;
    Still(b);
    BattleMain& bm = *b.bm;
    bm.PlayerStatus = P_TURN::PLAYER_PIYO;
    // A frame with the finger up lets the battle place the button and makes the next frame a fresh
    // press.
    b.Frame(false, {0, 0, 0});
    Vec3 q = bm.UIc->TapButton->transform.position();
    ASSERT_FLOAT_EQ(q.x, bm.Lsc->CaputurePosition.x);  // the button sits on the capture point
    ASSERT_FLOAT_EQ(q.y, bm.Lsc->CaputurePosition.y);
    b.Frame(true, {q.x + c.dx, q.y, 0});
    EXPECT_EQ(bm.PlayerStatus == P_TURN::PLAYER_OUHUKU, c.captured) << c.dx;
    EXPECT_EQ(bm.piyo_flg, c.captured);
    if (c.captured) {
      EXPECT_EQ(bm.BG_Ani->GetCurrentAnimatorStateInfo(0).name, "BG_rushOn");
      // A local x of 10000 is the button's parking place off the screen.
      EXPECT_FLOAT_EQ(bm.UIc->TapButton->transform.localPosition.x, 10000);
    }
  }
}

// At every screen height the button the battle places is where it tests the tap: on the
// opponent's capture point.
TEST(Rush, TheCaptureButtonSitsOnTheCapturePointAtEveryScreenHeight) {
  // The first two sizes share the 16:9 shape and differ only in scale; the third is wider.
  struct Size {
    int w, h;
  } sizes[] = {{1280, 720}, {2400, 1350}, {2340, 1080}};
  for (Size s : sizes) {
    Battle b(1, s.w, s.h);
    Still(b);
    BattleMain& bm = *b.bm;
    bm.PlayerStatus = P_TURN::PLAYER_PIYO;
    b.Frame(false, {0, 0, 0});
    Vec3 q = bm.UIc->TapButton->transform.position();
    EXPECT_NEAR(q.x, bm.Lsc->CaputurePosition.x, 0.01f) << s.w << "x" << s.h;
    EXPECT_NEAR(q.y, bm.Lsc->CaputurePosition.y, 0.01f) << s.w << "x" << s.h;
    b.Frame(true, bm.Lsc->CaputurePosition);
    EXPECT_EQ(bm.PlayerStatus, P_TURN::PLAYER_OUHUKU) << s.w << "x" << s.h;
  }
}

// A dizzy spell nobody grabs ends with the turn, and the capture button leaves with it.
TEST(Rush, AnUnusedDizzySpellEndsWithTheTurnAndTakesTheCaptureButtonAway) {
  Battle b;
  Still(b);
  BattleMain& bm = *b.bm;
  bm.PlayerStatus = P_TURN::PLAYER_PIYO;
  b.Frame(false, {0, 0, 0});
  Transform& button = bm.UIc->TapButton->transform;
  ASSERT_NEAR(button.position().x, bm.Lsc->CaputurePosition.x, 0.01f);
  // A normalised time of 1.01 puts the gauge just past its end, so the next step finds the time
  // used up without playing the whole clip.
  bm.GageAnime->Play("RushTurn", 0, 1.01f);
  b.eng->Step();
  EXPECT_EQ(bm.StageStatus, STAGE_STATUS::ENEMY_TURN_INIT);
  EXPECT_EQ(button.localPosition, (Vec3{10000, 0, 0}));
  // Further steps carry the battle from the enemy turn's set-up into the turn itself, which must
  // not bring the button back.
  b.eng->Step(5);
  EXPECT_EQ(bm.StageStatus, STAGE_STATUS::ENEMY_TURN);
  EXPECT_EQ(button.localPosition, (Vec3{10000, 0, 0}));
}

// Every rush starts with a slap to the left, whatever the last one ended on.
TEST(Rush, EveryRushsFirstSlapIsToTheLeft) {
  struct Case {
    float step;
    bool slaps;
  } cases[] = {{-50, true}, {50, false}};
  for (const auto& c : cases) {
    Battle b;
    Still(b);
    BattleMain& bm = *b.bm;
    // If the capture kept this value, the left step would count as a repeat and deal nothing, and
    // the right step would be the one to slap.
    bm.Ohhuku_Vec = -1;  // an earlier rush ended on a slap to the left
    bm.PlayerStatus = P_TURN::PLAYER_PIYO;
    b.Frame(false, {0, 0, 0});
    b.Frame(true, bm.Lsc->CaputurePosition);
    ASSERT_EQ(bm.PlayerStatus, P_TURN::PLAYER_OUHUKU);
    float hp = bm.EnemyHitPoint;
    Vec3 at{-300, 0, 0};
    // The pointer travels from the capture point to the start with the finger up. HP was read
    // before this, so a slap wrongly counted on the way would show up in the difference.
    b.Frame(false, at);
    b.Frame(true, at);  // the rush's first press
    at.x += c.step;
    b.Frame(true, at);
    EXPECT_FLOAT_EQ(hp - bm.EnemyHitPoint, c.slaps ? bm.PlayerPara->Binta_Power : 0) << c.step;
  }
}

// A rush in progress with the gauge held still, the pointer followed from `start`.
void Rushing(Battle& b, Vec3 start) {
  BattleMain& bm = *b.bm;
  bm.PlayerStatus = P_TURN::PLAYER_OUHUKU;
  bm.PlayerRStatus = PlayerRush_Status::P_RUSH_SWIPE;
  // With 1 as the last direction, only a step to the left can land first.
  bm.Ohhuku_Vec = 1;
  bm.piyo_flg = true;
  bm.GageAnime->Play("RushTurn", 0, 0);
  bm.GageAnime->speed = 0;
  // Filling the whole history with the start point makes the first step zero long; older points
  // could otherwise pass for a slap.
  bm.TouchList.fill(start);
  b.Frame(true, start);
}

// A slap needs more than 40 units in the direction opposite to the last slap. So {-50, -50} gives
// one, and {50, -50} also gives one because the first step repeats the preset direction. Resting
// does not clear the direction: in {-60, 0, 0, 45} the final step to the right is still the second
// slap.
TEST(Rush, OnlyAChangeOfDirectionBeyondFortyUnitsIsASlap) {
  struct Case {
    std::vector<float> steps;
    int slaps;
  } cases[] = {
      {{-50, -50}, 1}, {{-50, 50, -50}, 3}, {{50, -50}, 1}, {{-40}, 0}, {{-41}, 1}, {{-60, 0, 0, 45}, 2},
  };
  for (const auto& c : cases) {
    Battle b;
    Still(b);
    BattleMain& bm = *b.bm;
    Vec3 at{-300, 0, 0};
    Rushing(b, at);
    float hp = bm.EnemyHitPoint;
    int score = bm.Score;
    for (float d : c.steps) {
      at.x += d;
      b.Frame(false, at);  // followed whether or not the finger is down
    }
    EXPECT_FLOAT_EQ(hp - bm.EnemyHitPoint, 10.f * float(c.slaps)) << c.steps.size();
    EXPECT_EQ(bm.Score - score, 20 * c.slaps);
  }
}

// Twice 12.7 is 25.4, which adds 25 points per slap, 50 for two; cutting the power to 12 before
// doubling would give 48. The first slap already takes the 5 HP to zero, and the second still
// scores.
TEST(Rush, RushSlapsScoreTwiceTheirPowerAndStopAtZeroHp) {
  Battle b;
  Still(b);
  BattleMain& bm = *b.bm;
  bm.PlayerPara->Binta_Power = 12.7f;
  bm.EnemyHitPoint = 5;
  Vec3 at{-300, 0, 0};
  Rushing(b, at);
  int score = bm.Score;
  for (float d : {-50.f, 50.f}) {
    at.x += d;
    b.Frame(true, at);
  }
  EXPECT_EQ(bm.EnemyHitPoint, 0);
  EXPECT_EQ(bm.Score - score, 50);
  EXPECT_EQ(bm.StageStatus, STAGE_STATUS::PLAYER_TURN);  // the gauge decides, not the slaps
}

TEST(Rush, TheGaugeEndsTheRushWithAFinishingPhaseAtZeroHpOrTheTurnOtherwise) {
  for (float hp : {0.f, 30.f}) {
    Battle b;
    Still(b);
    BattleMain& bm = *b.bm;
    Rushing(b, {-300, 0, 0});
    // HP is set after `Rushing`, which plays a frame of its own, so the gauge's end sees exactly
    // this value.
    bm.EnemyHitPoint = hp;
    bm.GageAnime->Play("RushTurn", 0, 1.01f);
    b.eng->Step();
    if (hp <= 0) {
      EXPECT_EQ(bm.PlayerStatus, P_TURN::PLAYER_PRETODOME);
      EXPECT_TRUE(bm.RushEnd_Flg);
      EXPECT_TRUE(bm.piyo_flg);
      EXPECT_EQ(bm.BG_Ani->GetCurrentAnimatorStateInfo(0).name, "BG_rushWait");
      EXPECT_EQ(bm.PlayerRStatus, PlayerRush_Status::P_RUSH_NOTOUCH);
    } else {
      EXPECT_EQ(bm.PlayerStatus, P_TURN::PLAYER_NOTOUCH);
      EXPECT_FALSE(bm.piyo_flg);
      EXPECT_EQ(bm.BG_Ani->GetCurrentAnimatorStateInfo(0).name, "BG_rushOff");
      b.eng->Step(2);
      EXPECT_EQ(bm.StageStatus, STAGE_STATUS::ENEMY_TURN);
    }
  }
}

// The step must be longer than 80 units and go left: -80 is too short, and 80.5 goes the wrong
// way.
TEST(Rush, TheFinishingBlowNeedsAStepOfMoreThanEightyUnitsToTheLeft) {
  struct Case {
    float step;
    bool finished;
  } cases[] = {{-80, false}, {-80.5f, true}, {80.5f, false}};
  for (const auto& c : cases) {
    Battle b;
    Still(b);
    BattleMain& bm = *b.bm;
    bm.EnemyHitPoint = 0;
    bm.PlayerStatus = P_TURN::PLAYER_TODOME;
    bm.PlayerRStatus = PlayerRush_Status::P_RUSH_SWIPE;
    bm.piyo_flg = true;
    bm.WaitTime = 0;
    Vec3 at{-100, 0, 0};
    bm.TouchList.fill(at);
    b.Frame(true, at);
    int score = bm.Score;
    b.Frame(true, {at.x + c.step, 0, 0});
    // Either status counts as a win, so the test does not depend on how far the ending has moved
    // on within the frame.
    EXPECT_EQ(bm.StageStatus == STAGE_STATUS::PLAYER_WIN_RUSH || bm.StageStatus == STAGE_STATUS::GAME_ENDWAIT_WIN,
              c.finished)
        << c.step;
    EXPECT_EQ(bm.Score - score, c.finished ? 40 : 0);
    if (c.finished) {
      // Trail pieces are looked for one step later, since their removal takes effect with the
      // engine's step.
      b.eng->Step();
      for (auto& slot : bm.llsc) EXPECT_EQ(slot.get(), nullptr);
    }
  }
}

TEST(Rush, TheFinishingWindowIsOpenAtExactlyThreeSecondsAndMissedAfter) {
  for (bool late : {false, true}) {
    Battle b;
    Still(b);
    BattleMain& bm = *b.bm;
    bm.EnemyHitPoint = 0;
    bm.PlayerStatus = P_TURN::PLAYER_TODOME;
    bm.PlayerRStatus = PlayerRush_Status::P_RUSH_NOTOUCH;
    bm.piyo_flg = true;
    bm.RushEnd_Flg = true;
    float dt = b.world().time().deltaTime;
    // Because of float rounding, 3 - dt + dt need not give 3 again. The two loops move w by single
    // float steps until the sum is exactly 3.
    float w = 3.0f - dt;
    while (w + dt > 3.0f) w = std::nextafter(w, 0.f);
    while (w + dt < 3.0f) w = std::nextafter(w, 4.f);
    ASSERT_EQ(w + dt, 3.0f);
    // Floats between 2 and 4 are evenly spaced, so one float step more in w takes the sum just
    // past 3.
    bm.WaitTime = late ? std::nextafter(w, 4.f) : w;
    // Called directly so that exactly one frame time is added to `WaitTime`.
    bm.PlayerTodomeStep();
    EXPECT_EQ(bm.PlayerStatus == P_TURN::PLAYER_TODOME, !late);
    EXPECT_EQ(bm.piyo_flg, !late);
    EXPECT_EQ(bm.RushEnd_Flg, !late);
    if (!late) continue;
    EXPECT_EQ(bm.BG_Ani->GetCurrentAnimatorStateInfo(0).name, "BG_rushOff");
    // The opponent keeps 0 HP, takes her turn, and the next landed slap wins.
    ASSERT_TRUE(b.StepUntil([&] { return bm.StageStatus == STAGE_STATUS::ENEMY_TURN; }, 5));
    // The turn is forced back to a slap about to be judged as a hit, which must end in the
    // ordinary win and not the rush win.
    bm.StageStatus = STAGE_STATUS::PLAYER_TURN;
    bm.PlayerStatus = P_TURN::PLAYER_ATTACKCHECK;
    bm.ResultHit = 1;
    bm.PlayerAttackDamage = 100;
    bm.PlayerTurnStep();
    EXPECT_EQ(bm.StageStatus, STAGE_STATUS::PLAYER_WIN);
  }
}

TEST(Rush, TheFinishingWindowOpensHalfASecondAfterTheRush) {
  Battle b;
  Still(b);
  BattleMain& bm = *b.bm;
  bm.PlayerStatus = P_TURN::PLAYER_PRETODOME;
  bm.piyo_flg = true;
  bm.WaitTime = 0;
  int frames = 0;
  // The cap of 100 frames keeps the loop from hanging if the phase never changes.
  while (bm.PlayerStatus == P_TURN::PLAYER_PRETODOME && frames < 100) {
    b.eng->Step();
    ++frames;
  }
  EXPECT_EQ(bm.PlayerStatus, P_TURN::PLAYER_TODOME);
  // Half a second at 60 frames a second is 30 frames; one frame either way allows for rounding in
  // the summed time.
  EXPECT_NEAR(frames, 30, 1);
}

}  // namespace
}  // namespace orv
