// The fighters' animation operations: restarts, entry choice, the bookkeeping flags and
// the opponent's damage faces.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/battle_main.h"
#include "battle_fixture.h"

namespace orv {
namespace {

using test::Battle;

// Exercises the battle's animation operations by calling them directly on BattleMain and reading
// back which clip plays and how far it has run. Each test builds its own Battle and brings it to
// the heroine's turn first. Operations act on the animators at once, so a clip's name can be read
// right after the call, while clip time and the faces need an engine step. The helper here returns
// the base layer's state by value, so a result kept in a variable stays a snapshot while the
// animator runs on.
AnimatorStateInfo Now(const Animator* a) { return a->GetCurrentAnimatorStateInfo(0); }

TEST(Choreography, HeroineOperationsRestartTheirStateAndOpponentOperationsDoNot) {
  Battle b;
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  bm.PlayerSetSet();
  b.eng->Step(10);
  // The clip must have moved on first, or the zero expected after the second call would prove
  // nothing.
  ASSERT_GT(Now(bm.PlayerAnimator).normalizedTime, 0);
  bm.PlayerSetSet();
  EXPECT_EQ(Now(bm.PlayerAnimator).normalizedTime, 0);
  bm.EnemyPreSetSet();
  b.eng->Step(10);
  float t = Now(bm.EnemyAnimator).normalizedTime;
  bm.EnemyPreSetSet();
  EXPECT_EQ(Now(bm.EnemyAnimator).normalizedTime, t);
  EXPECT_EQ(Now(bm.EnemyAnimator).name, "e1_preset");
}

TEST(Choreography, TheStrikeFollowsTheWindUpsPickOnlyWhenTheListsPairUp) {
  Battle b;
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  EnemyParamator& p = *bm.EnemyPara;
  // Kept aside because the strike list they come from is replaced twice below.
  AnimationBase a0 = p.Attack_A_n[0], a1 = p.Attack_A_n[1];
  // Three wind-ups against three strikes, so pick 2 plays strike entry 2. Only that entry holds
  // a1, so the name e1_attack1 rules out entries 0 and 1. The right-hand list is built in full
  // before the assignment replaces the old one.
  p.Set_A_n = {p.Set_A_n[0], p.Set_A_n[1], p.Set_A_n[0]};
  p.Attack_A_n = {a0, a0, a1};
  bm.EnemyAttackSet(2);
  EXPECT_EQ(Now(bm.EnemyAnimator).name, "e1_attack1");
  EXPECT_EQ(bm.EnemyAttackMotion, 1);
  EXPECT_EQ(bm.EnemyAnimeCount, 0);
  bm.EnemyMissSet();  // clears the strike's flag
  EXPECT_EQ(bm.EnemyAttackMotion, 0);
  // Now two strikes face three wind-ups and pick 2 has no partner. a1 is put first so that the
  // fallback to entry 0 differs by name from entry 1.
  p.Attack_A_n = {a1, a0};
  bm.EnemyAttackSet(2);
  EXPECT_EQ(Now(bm.EnemyAnimator).name, "e1_attack1");  // entry 0 of the two
}

TEST(Choreography, OnlyTheGuardSetsTheGuardFlag) {
  Battle b;
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  bm.PlayerGuardSet();
  EXPECT_EQ(bm.PlayerGurdMotion, 1);
  bm.PlayerSetStart();  // the stage opening keeps it
  EXPECT_EQ(bm.PlayerGurdMotion, 1);
  bm.PlayerWaitSet();
  EXPECT_EQ(bm.PlayerGurdMotion, 0);
}

// Her rush lists are drawn from [0, 3] whatever their length: a fourth entry is never
// played, and a draw of exactly 3 plays the third.
TEST(Choreography, TheHeroinesRushSlapIsOneOfHerFirstThreeEntriesWhateverTheListsLength) {
  Battle b;
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  PlayerParamator& p = *bm.PlayerPara;
  p.RushL_A_n.push_back(p.Start_A_n);
  p.RushR_A_n.push_back(p.Start_A_n);
  struct Side {
    void (BattleMain::*play)();
    std::string prefix;
  } sides[] = {{&BattleMain::PlayerRushLSet, "v_rushl"}, {&BattleMain::PlayerRushRSet, "v_rushr"}};
  struct Case {
    float draw;
    // The fraction is dropped, so 1.5 gives entry 1 and 2.5 gives entry 2.
    int entry;
  } cases[] = {{0, 0}, {1.5f, 1}, {2.5f, 2}, {3, 2}};
  for (const Side& s : sides) {
    for (const auto& c : cases) {
      b.world().rules().Force(c.draw);
      (bm.*s.play)();
      EXPECT_EQ(Now(bm.PlayerAnimator).name, s.prefix + std::to_string(c.entry)) << s.prefix << " " << c.draw;
    }
    // These draws are not forced. With roughly even odds, 200 plays would practically never leave
    // out one of three entries.
    std::set<std::string> played;
    for (int i = 0; i < 200; ++i) {
      (bm.*s.play)();
      played.insert(Now(bm.PlayerAnimator).name);
    }
    EXPECT_EQ(played, (std::set<std::string>{s.prefix + "0", s.prefix + "1", s.prefix + "2"}));
  }
}

// Only the unhurt idle starts over; asked again, a hurt idle keeps running where it is.
TEST(Choreography, TheOpponentsUnhurtIdleStartsOverAndHerHurtIdlesKeepRunning) {
  Battle b;
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  struct Case {
    float share;
    const char* state;
    bool restarts;
  } cases[] = {
      {0.9f, "e1_wait0", true}, {0.7f, "e1_wait1", false}, {0.5f, "e1_wait2", false}, {0.2f, "e1_wait3", false}};
  for (const auto& c : cases) {
    bm.EnemyHitPoint = bm.EnemyPara->Enemy_MAX_HP * c.share;
    bm.EnemyWaitSet();
    // Without these frames a restarted clip and one left running would both read zero.
    b.eng->Step(10);
    AnimatorStateInfo before = Now(bm.EnemyAnimator);
    ASSERT_EQ(before.name, c.state);
    ASSERT_GT(before.normalizedTime, 0);
    bm.EnemyWaitSet();
    EXPECT_EQ(Now(bm.EnemyAnimator).name, c.state);
    // Exact equality holds because no frame passes between the two readings.
    EXPECT_EQ(Now(bm.EnemyAnimator).normalizedTime, c.restarts ? 0.f : before.normalizedTime) << c.state;
  }
}

// The miss that follows a guarded strike leaves the face change as the strike left it; the
// other operations set or clear it.
TEST(Choreography, TheMissKeepsTheFaceChangeAndTheOtherOperationsSetOrClearIt) {
  Battle b;
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  enum Effect { Keeps, Sets, Clears };
  struct Case {
    const char* op;
    void (BattleMain::*play)();
    Effect effect;
  } cases[] = {{"EnemyMissSet", &BattleMain::EnemyMissSet, Keeps},
               {"EnemyGurdSet", &BattleMain::EnemyGurdSet, Sets},
               {"EnemyDamageSet", &BattleMain::EnemyDamageSet, Clears}};
  for (const auto& c : cases) {
    // Both starting values are needed: from one alone, keeping the flag looks the same as setting
    // or clearing it.
    for (bool before : {false, true}) {
      bm.FaceChange = before;
      (bm.*c.play)();
      EXPECT_EQ(bm.FaceChange, c.effect == Keeps ? before : c.effect == Sets) << c.op << " after " << before;
    }
  }
}

// With reference 0 the results fit a maximum of 500, her own Player_HP: 376 / 500 = 0.752 is still
// v_wait0, while 375, exactly 0.75, is already v_wait1. A filled reference takes over: 499 gives
// v_wait0 against 500 but v_wait2 against 1000.
TEST(Choreography, TheHeroinesIdleFollowsHerHpAgainstTheStagesReferenceMaximum) {
  Battle b;
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  ASSERT_EQ(bm.PlayerPara->Player_HP, 500);
  EXPECT_EQ(b.pv().PlayerHP[0], 0) << "a run that never opened the tuning panel leaves it empty";
  struct Case {
    float reference, hp;  // reference 0: the tuning panel never filled it
    const char* state;
  } cases[] = {{0, 240, "v_wait2"},   {0, 100, "v_wait3"},   {0, 376, "v_wait0"},   {0, 375, "v_wait1"},
               {500, 100, "v_wait3"}, {500, 240, "v_wait2"}, {500, 499, "v_wait0"}, {1000, 499, "v_wait2"}};
  for (const auto& c : cases) {
    b.pv().PlayerHP[0] = c.reference;
    bm.PlayerHitPoint = c.hp;
    bm.PlayerWaitSet();
    EXPECT_EQ(Now(bm.PlayerAnimator).name, c.state) << c.reference << " " << c.hp;
  }
}

TEST(Choreography, TheDamageFacesFollowTheOpponentsHpWhileTheFaceChangeIsOn) {
  Battle b;
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  GameObject* head = bm.EnemyObject->FindChild("Head");
  // One digit per face in the order face2, face3, face4, so "010" means only face3 shows.
  auto shown = [&] {
    std::string s;
    for (const char* f : {"face2", "face3", "face4"}) s += head->FindChild(f)->activeSelf() ? "1" : "0";
    return s;
  };
  struct Case {
    float share;
    const char* faces;
  } cases[] = {{0.2f, "001"}, {0.5f, "010"}, {0.7f, "100"}, {0.9f, "000"}};
  for (const auto& c : cases) {
    bm.EnemyHitPoint = bm.EnemyPara->Enemy_MAX_HP * c.share;
    bm.EnemyPreSetSet();
    // The operation raises the flag; a frame must then run before the faces are read.
    b.eng->Step();
    EXPECT_TRUE(bm.FaceChange);
    EXPECT_EQ(shown(), c.faces) << c.share;
  }
  // After the rush ends at 0 HP the rush faces are hidden every frame; the slots stay.
  bm.EnemyHitPoint = bm.EnemyPara->Enemy_MAX_HP * 0.2f;
  bm.EnemyPreSetSet();
  b.eng->Step();
  bm.EnemyRushEndSet();
  EXPECT_TRUE(bm.RushEnd_Flg);
  bm.EnemyAnimator->enabled = false;  // only the face change acts now
  bm.EnemyHitPoint = 0;
  // Switched on by hand, so they can only read inactive if the frame hid them. face2 was off at a
  // 0.2 share, so its staying on shows that the damage faces are no longer refreshed at 0 HP.
  head->FindChild("face2_p")->SetActive(true);
  head->FindChild("face4_c")->SetActive(true);
  head->FindChild("face2")->SetActive(true);
  b.eng->Step();
  EXPECT_FALSE(head->FindChild("face2_p")->activeSelf());
  EXPECT_FALSE(head->FindChild("face4_c")->activeSelf());
  EXPECT_TRUE(head->FindChild("face2")->activeSelf());
}

}  // namespace
}  // namespace orv
