// The battle as a whole: set-up, the turn hand-over, the end of the battle with its
// routing and score, and whole battles played by the autoplay's bot or by nobody.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "battle/battle_main.h"
#include "battle_fixture.h"
#include "battle_view/ui_contollor.h"
#include "services/share_controllor.h"
#include "services/share_panel.h"

namespace orv {
namespace {

using test::Battle;

// Searches the trace of the whole run, so it stays true once the scene has loaded, even if another
// scene follows.
bool SceneLoaded(const Battle& b, const std::string& name) {
  for (auto& e : b.Events("scene"))
    if (e["name"] == name) return true;
  return false;
}

// Collapses runs of the same status into one entry: 4, 4, 5, 5, 4 becomes 4, 5, 4. An entry
// therefore stands for one stay in a status, which lets the tests compare the order of phases and
// count turns.
std::vector<int> TracedStatuses(const Battle& b) {
  std::vector<int> out;
  for (auto& e : b.Events("battle"))
    if (out.empty() || out.back() != e["StageStatus"]) out.push_back(e["StageStatus"]);
  return out;
}

// The trace holds statuses as plain numbers, so the enum value is cast before the search.
bool Contains(const std::vector<int>& v, STAGE_STATUS s) { return std::find(v.begin(), v.end(), int(s)) != v.end(); }

TEST(BattleFlow, SetUpCopiesTheTuningAndStartsWithTheHeroinesTurn) {
  // Stages count from 1 here but from 0 in the game: the fixture stores StageCount 2 for stage 3,
  // and both the analytics level and StageNo must show that 2.
  Battle b(3);
  ASSERT_NE(b.bm, nullptr);
  auto starts = b.Events("analytics");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["kind"], "level_start");
  EXPECT_EQ(starts[0]["level"], 2);
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  EXPECT_EQ(bm.StageNo, 2);
  EXPECT_FLOAT_EQ(bm.PlayerHitPoint, bm.PlayerPara->Player_HP);
  EXPECT_FLOAT_EQ(bm.EnemyHitPoint, bm.EnemyPara->Enemy_MAX_HP);
  EXPECT_FLOAT_EQ(bm.EnemyTurnSpeed, bm.EnemyPara->EnemtTurnSpeed);
  EXPECT_EQ(bm.GageAnime->GetCurrentAnimatorStateInfo(0).name, "PlayerTurn");
  EXPECT_FLOAT_EQ(bm.Critical_length, 1.0f);
  EXPECT_EQ(bm.EnemyObject->transform.position().x, -400);
  EXPECT_EQ(bm.EnemyObject->transform.position().y, -240);
  // The trace followed every step of the opening.
  EXPECT_EQ(TracedStatuses(b), (std::vector<int>{2, 0, 1, 3, 4, 5}));
}

// Forces the opponent into a given move status, ends her turn, and follows the hand-over through
// two steps: the first picks EnemyAnimeChange from the status, the second starts the heroine's
// turn with the matching closing clip playing.
TEST(BattleFlow, AnOpponentCaughtMidActionFinishesItAtTheStartOfTheHeroinesTurn) {
  struct Case {
    EnemyMove_Status caught;
    int change;
    const char* state;
  } cases[] = {{EnemyMove_Status::ENEMY_PRESET, 2, "e1_setend"},
               {EnemyMove_Status::ENEMY_ATTACK_WAIT, 1, "e1_attackend"},
               {EnemyMove_Status::ENEMY_SET1_4, 0, "e1_wait0"}};
  for (const auto& c : cases) {
    Battle b;
    ASSERT_TRUE(b.ToPlayerTurn());
    BattleMain& bm = *b.bm;
    bm.EnemyPara->Enemy_AttackValue = 0;
    bm.StageStatus = STAGE_STATUS::ENEMY_TURN_INIT;
    b.eng->Step();
    // Set after the step that opens her turn, so that the opening cannot overwrite the status
    // under test.
    bm.EnemyMoveStatus = c.caught;
    // A normalized time of 1.01 puts the gauge just past the end of its clip, so the next step
    // finds the opponent's turn over without playing it out.
    bm.GageAnime->Play("EnemyTurn", 0, 1.01f);
    b.eng->Step();
    EXPECT_EQ(bm.StageStatus, STAGE_STATUS::PLAYER_TURN_INIT);
    EXPECT_EQ(bm.EnemyAnimeChange, c.change);
    b.eng->Step();
    EXPECT_EQ(bm.StageStatus, STAGE_STATUS::PLAYER_TURN);
    EXPECT_EQ(bm.EnemyAnimator->GetCurrentAnimatorStateInfo(0).name, c.state);
    // The closing clip must hand back to the idle and clear the change marker within 60 frames. In
    // the ENEMY_SET1_4 case the marker is 0 already, so this holds at once.
    EXPECT_TRUE(b.StepUntil([&] { return bm.EnemyAnimeChange == 0; }, 60));
    EXPECT_EQ(bm.EnemyAnimator->GetCurrentAnimatorStateInfo(0).name, "e1_wait0");
  }
}

// What a turn counts starts afresh at its opening; what the opening leaves alone stays.
TEST(BattleFlow, EachTurnOpeningStartsItsTurnsCountsAfresh) {
  // The fields differ in type, so each case reaches its own through a pair of functions, and read
  // turns the value into a float for one common comparison. The values set by dirty differ from
  // the expected ones, except for the guard flag, which has to survive.
  struct Case {
    const char* what;
    STAGE_STATUS opening;
    std::function<void(BattleMain&)> dirty;
    std::function<float(const BattleMain&)> read;
    float after;
  } cases[] = {
      {"the dizziness damage", STAGE_STATUS::PLAYER_TURN_INIT, [](BattleMain& m) { m.piyo_count = 25; },
       [](const BattleMain& m) { return m.piyo_count; }, 0},
      {"the criticals", STAGE_STATUS::PLAYER_TURN_INIT, [](BattleMain& m) { m.CriticalCount = 2; },
       [](const BattleMain& m) { return float(m.CriticalCount); }, 0},
      {"the attack kind", STAGE_STATUS::ENEMY_TURN_INIT, [](BattleMain& m) { m.EnemyAttackMode = 2; },
       [](const BattleMain& m) { return float(m.EnemyAttackMode); }, 0},
      {"the guard flag, kept", STAGE_STATUS::ENEMY_TURN_INIT, [](BattleMain& m) { m.gurd_flg = 1; },
       [](const BattleMain& m) { return float(m.gurd_flg); }, 1},
  };
  for (const auto& c : cases) {
    Battle b;
    ASSERT_TRUE(b.ToPlayerTurn());
    BattleMain& bm = *b.bm;
    c.dirty(bm);
    bm.StageStatus = c.opening;
    b.eng->Step();
    EXPECT_EQ(c.read(bm), c.after) << c.what;
  }
}

TEST(BattleFlow, AfterTheEndMessageATapRoutesToTheNextStoryScene) {
  struct Case {
    int stage;
    bool won;
    const char* scene;
    int demoNo;
    const char* analytics;
  } cases[] = {{2, true, "DemoMainTeaBreak", 3, "level_complete"},
               {5, true, "DemoMain", 1, "level_complete"},
               {1, true, "DemoMain", 1, "level_complete"},
               {3, false, "DemoMainContinue", 2, "level_fail"}};
  for (const auto& c : cases) {
    Battle b(c.stage);
    ASSERT_TRUE(b.ToPlayerTurn());
    BattleMain& bm = *b.bm;
    // The outcome is forced through the status, so the routing is tested without fighting the
    // battle or touching the hit points.
    bm.StageStatus = c.won ? STAGE_STATUS::PLAYER_WIN : STAGE_STATUS::PLAYER_LOSE;
    b.eng->Step();
    ASSERT_TRUE(b.StepUntil([&] { return bm.StageStatus == STAGE_STATUS::GAME_ENDWAIT; }, 300));
    Vec3 spot{0, 300, 0};
    // The message may already have finished when the wait begins; a tap would then rightly leave
    // the battle, so the early tap is tried only while it still plays.
    if (!bm.UIc->MS_AnimeLastCheck()) {  // a tap during the message does nothing
      b.Frame(false, spot);
      b.Frame(true, spot);
      ASSERT_FALSE(SceneLoaded(b, c.scene));
    }
    ASSERT_TRUE(b.StepUntil([&] { return bm.UIc->MS_AnimeLastCheck(); }, 600));
    // The released frame comes first so that the held one counts as a new press; the pointer may
    // still be down from the early tap above.
    b.Frame(false, spot);
    b.Frame(true, spot);
    ASSERT_TRUE(SceneLoaded(b, c.scene)) << c.stage;
    EXPECT_EQ(b.pv().DemoNo, c.demoNo);
    EXPECT_EQ(b.pv().StageCount, c.stage - 1);  // the story scene advances the stage
    auto an = b.Events("analytics");
    ASSERT_FALSE(an.empty());
    // The battle has also sent its level_start, so the result is looked for in the last analytics
    // event.
    EXPECT_EQ(an.back()["kind"], c.analytics);
    EXPECT_EQ(an.back()["level"], c.stage - 1);
  }
}

// The share button works while it is shown: during the knock-out and after the end
// message alike. Its press (held for a few frames) shares once and never leaves the
// battle; neither do presses while the picture is written or the panel is open. Once the
// panel is closed, a tap goes on to the story.
TEST(BattleFlow, TheShareButtonSharesForAsLongAsItIsShown) {
  for (bool afterTheMessage : {false, true}) {
    SCOPED_TRACE(afterTheMessage ? "after the end message" : "during the knock-out");
    Battle b;
    ASSERT_TRUE(b.ToPlayerTurn());
    BattleMain& bm = *b.bm;
    bm.StageStatus = STAGE_STATUS::PLAYER_WIN;
    b.eng->Step();
    GameObject* button = bm.UIc->TweetButton;
    ASSERT_TRUE(button->activeInHierarchy());
    // One step after the win the knock-out is still running, which is the early case. The late
    // case waits until the end message has played as well.
    if (afterTheMessage)
      ASSERT_TRUE(b.StepUntil(
          [&] { return bm.StageStatus == STAGE_STATUS::GAME_ENDWAIT && bm.UIc->MS_AnimeLastCheck(); }, 900));
    else
      ASSERT_EQ(bm.StageStatus, STAGE_STATUS::GAME_ENDWAIT_WIN);
    // Taken while the button is shown; the same point is used for the press, the hold and the
    // release.
    const Vec3 onButton = button->transform.position(), elsewhere{0, 300, 0};
    b.Frame(false, onButton);
    // Four held frames make up one press, so a share triggered by the held state instead of its
    // start would show up below as a second screenshot or as the log line about already waiting.
    for (int i = 0; i < 4; ++i) b.Frame(true, onButton);
    b.Frame(false, onButton);
    EXPECT_FALSE(button->activeInHierarchy());
    EXPECT_FALSE(SceneLoaded(b, "DemoMain"));
    EXPECT_EQ(b.Events("screenshot").size(), 1u);
    for (auto& line : b.Events("log")) EXPECT_NE(line["text"], "Share: already waiting for the screenshot");

    auto* share = bm.GetComponent<ShareControllor>();
    // Either state is right here, since the picture may be done by now and the panel already open.
    ASSERT_TRUE(share->Waiting() || share->PanelOpen());
    // The picture is encoded off the frame: frames may outrun it.
    for (int i = 0; i < 2000 && share->Waiting(); ++i) {
      // Odd passes press and even ones release, so every second frame brings a new press rather
      // than one long hold.
      b.Frame(i % 2 == 1, elsewhere);  // taps while the picture is written stay in the battle
      // Gives the encoder real time, which stepping frames does not; with 2000 passes the loop
      // waits about ten seconds at the least before giving up.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // In the knock-out case the fall and the message are still to come, and the panel has to stay
    // open through both.
    ASSERT_TRUE(b.StepUntil([&] { return bm.StageStatus == STAGE_STATUS::GAME_ENDWAIT; }, 600));
    ASSERT_TRUE(b.StepUntil([&] { return bm.UIc->MS_AnimeLastCheck(); }, 600));
    ASSERT_TRUE(share->PanelOpen());
    b.Frame(false, elsewhere);
    b.Frame(true, elsewhere);  // on the panel: still the battle
    EXPECT_FALSE(SceneLoaded(b, "DemoMain"));
    const Vec3 onClose =
        b.world().Find("SharePanel(Clone)")->GetComponent<SharePanel>()->CloseButton->transform.position();
    b.Frame(false, onClose);
    b.Frame(true, onClose);
    // The release ends the press that closed the panel, so the next held frame is a new tap and
    // not its continuation.
    b.Frame(false, onClose);
    EXPECT_FALSE(share->PanelOpen());
    EXPECT_FALSE(SceneLoaded(b, "DemoMain"));
    b.Frame(true, elsewhere);
    EXPECT_TRUE(SceneLoaded(b, "DemoMain"));
    // Counted over the whole battle: the later taps, on the panel and off it, must not have shared
    // again.
    EXPECT_EQ(b.Events("share").size(), 1u);
  }
}

// After the finishing blow she keeps the pose of its press; her win pose and the share
// button come once that pose has played through, but only while the opponent still falls.
TEST(BattleFlow, AfterAFinishingBlowHerWinPoseAndTheShareButtonComeOnlyIfHerPoseEndsFirst) {
  for (bool poseEndsFirst : {true, false}) {
    SCOPED_TRACE(poseEndsFirst ? "her pose ends first" : "the opponent's fall ends first");
    Battle b;
    ASSERT_TRUE(b.ToPlayerTurn());
    BattleMain& bm = *b.bm;
    // These five lines put the battle one flick away from the finishing blow: the opponent has no
    // hit points left and is dizzy, and the heroine is in the finishing state with no touch yet.
    bm.EnemyHitPoint = 0;
    bm.PlayerStatus = P_TURN::PLAYER_TODOME;
    bm.PlayerRStatus = PlayerRush_Status::P_RUSH_NOTOUCH;
    bm.piyo_flg = true;
    bm.WaitTime = 0;
    // A function and not a stored value, because the animator's state has to be read afresh after
    // each step.
    auto heroine = [&] { return bm.PlayerAnimator->GetCurrentAnimatorStateInfo(0); };
    // The clip names come from the heroine's parameters, so the test follows the content if other
    // clips are assigned.
    const std::string press = bm.PlayerPara->Set2_A_n.AnimationClipName->name;
    const std::string win = bm.PlayerPara->Win_A_n.AnimationClipName->name;
    Vec3 at{-100, 0, 0};
    b.Frame(false, at);
    b.Frame(true, at);
    // The press and a drag of 100 units to the left make the flick; the status changes in this
    // same frame, and the release below carries it on to the end wait.
    b.Frame(true, {at.x - 100, 0, 0});
    ASSERT_EQ(bm.StageStatus, STAGE_STATUS::PLAYER_WIN_RUSH);
    b.Frame(false, {at.x - 100, 0, 0});
    ASSERT_EQ(bm.StageStatus, STAGE_STATUS::GAME_ENDWAIT_WIN);
    GameObject* share = bm.UIc->TweetButton;
    EXPECT_FALSE(share->activeInHierarchy());
    EXPECT_EQ(heroine().name, press);
    if (poseEndsFirst) {
      // Jumps close to the end of the pose, so that two steps are enough to finish it and swap in
      // the win pose while the opponent is still falling.
      bm.PlayerAnimator->Play(press, 0, 0.99f);
      b.eng->Step(2);
      EXPECT_EQ(bm.StageStatus, STAGE_STATUS::GAME_ENDWAIT_WIN);
      EXPECT_EQ(heroine().name, win);
      EXPECT_TRUE(share->activeInHierarchy());
      continue;
    }
    bm.PlayerAnimator->Play(press, 0, 0);
    // With speed 0 the pose stays at its start, so the opponent's fall is certain to finish first.
    bm.PlayerAnimator->speed = 0;
    ASSERT_TRUE(b.StepUntil([&] { return bm.StageStatus == STAGE_STATUS::GAME_ENDWAIT; }, 600));
    // Her pose ends after the opponent's fall: too late.
    bm.PlayerAnimator->Play(press, 0, 1.0f);
    // Five steps give a late swap the chance to happen; the win pose and the button must still
    // stay away.
    b.eng->Step(5);
    EXPECT_EQ(heroine().name, press);
    EXPECT_FALSE(share->activeInHierarchy());
  }
}

// The lose wait follows the heroine's fall alone, however soon the opponent's win pose ends.
TEST(BattleFlow, TheLoseWaitLastsUntilTheHeroinesFallHasPlayed) {
  Battle b;
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  bm.StageStatus = STAGE_STATUS::PLAYER_LOSE;
  b.eng->Step();
  ASSERT_EQ(bm.StageStatus, STAGE_STATUS::GAME_ENDWAIT_LOSE);
  const std::string fall = bm.PlayerPara->Dead_A_n.AnimationClipName->name;
  ASSERT_EQ(bm.PlayerAnimator->GetCurrentAnimatorStateInfo(0).name, fall);
  // Puts the opponent's clip at its end and holds it there. A wait that looked at her animation
  // too would then break off early.
  bm.EnemyAnimator->Play(bm.EnemyAnimator->GetCurrentAnimatorStateInfo(0).name, 0, 1.0f);
  bm.EnemyAnimator->speed = 0;
  int frames = 0;
  while (frames++ < 600) {
    // Read before the step, so it is the progress from which that step starts. The two checks
    // below pin the end from both sides: the wait must not stop while this is under 1, nor go on
    // once it has reached 1.
    float t = bm.PlayerAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    b.eng->Step();
    if (bm.StageStatus != STAGE_STATUS::GAME_ENDWAIT_LOSE) {
      EXPECT_GE(t, 1.0f);
      break;
    }
    ASSERT_LT(t, 1.0f) << "frame " << frames;
  }
  EXPECT_EQ(bm.StageStatus, STAGE_STATUS::GAME_ENDWAIT);
  EXPECT_GT(frames, 30);  // the fall lasts half a second at least
}

// Enters at the damage check with a hit of 400, exactly the first opponent's hit points, so one
// step wins. The battle's own score goes from 1000 to 1400 at once, while the run's score has to
// stay at 1000 until the fall is over.
TEST(BattleFlow, TheRunsScoreTakesTheGainsOnlyOnceTheOpponentsFallHasPlayed) {
  Battle b(1, 1920, 1080, 1000);
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  EXPECT_EQ(bm.Score, 1000);
  bm.PlayerStatus = P_TURN::PLAYER_ATTACKCHECK;
  bm.ResultHit = 1;
  bm.PlayerAttackDamage = 400;
  b.eng->Step();
  ASSERT_EQ(bm.StageStatus, STAGE_STATUS::PLAYER_WIN);
  EXPECT_EQ(bm.Score, 1400);
  b.eng->Step();
  ASSERT_EQ(bm.StageStatus, STAGE_STATUS::GAME_ENDWAIT_WIN);
  int frames = 0;
  while (bm.StageStatus == STAGE_STATUS::GAME_ENDWAIT_WIN && frames++ < 300) {
    // Checked ahead of each step, so the step that ends the wait is the first one allowed to write
    // the new score.
    EXPECT_EQ(b.pv().Score, 1000);
    b.eng->Step();
  }
  EXPECT_EQ(bm.EnemyAnimator->GetCurrentAnimatorStateInfo(0).name, "e1_dead");
  EXPECT_GE(bm.EnemyAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  EXPECT_GT(frames, 60);  // the fall lasts more than a second
  EXPECT_EQ(b.pv().Score, 1400);
}

TEST(BattleFlow, ALossLeavesTheRunsScoreAsItWas) {
  Battle b(1, 1920, 1080, 1000);
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  // Differs from the 1000 carried in, so copying the battle's score over the run's would be
  // noticed.
  bm.Score = 1234;
  bm.StageStatus = STAGE_STATUS::PLAYER_LOSE;
  ASSERT_TRUE(b.StepUntil([&] { return bm.StageStatus == STAGE_STATUS::GAME_ENDWAIT; }, 300));
  EXPECT_EQ(b.pv().Score, 1000);
  EXPECT_EQ(b.pv().DemoNo, 2);
}

TEST(BattleFlow, TheBotWinsWithARushAndTheFinishingBlow) {
  Battle b;
  BattleBot bot;
  ASSERT_TRUE(b.PlayWithBot(bot, [&] { return SceneLoaded(b, "DemoMain"); }, 3000));
  auto statuses = TracedStatuses(b);
  // Both checks are needed: a plain win routes to the same story scene, so arriving there does not
  // tell which way the battle was won.
  EXPECT_TRUE(Contains(statuses, STAGE_STATUS::PLAYER_WIN_RUSH));
  EXPECT_FALSE(Contains(statuses, STAGE_STATUS::PLAYER_WIN));
  auto last = b.Events("battle").back();
  EXPECT_EQ(last["EnemyHitPoint"], 0);
  EXPECT_EQ(b.pv().Score, last["Score"]);
  EXPECT_EQ(b.pv().DemoNo, 1);
}

TEST(BattleFlow, TheBotWinsBySlapsWhenItNeverGrabs) {
  Battle b;
  BattleBot bot;
  // Without grabbing, the bot has to bring the hit points down by slaps alone, so it gets twice
  // the frames of the test above.
  bot.capture = false;
  ASSERT_TRUE(b.PlayWithBot(bot, [&] { return SceneLoaded(b, "DemoMain"); }, 6000));
  auto statuses = TracedStatuses(b);
  EXPECT_TRUE(Contains(statuses, STAGE_STATUS::PLAYER_WIN));
  EXPECT_FALSE(Contains(statuses, STAGE_STATUS::PLAYER_WIN_RUSH));
  EXPECT_TRUE(Contains(statuses, STAGE_STATUS::ENEMY_TURN));  // the dizzy spell ran out unused
}

TEST(BattleFlow, NeverTouchingTheScreenLosesAsTheTurnsKeepAlternating) {
  Battle b;
  BattleMain& bm = *b.bm;
  // No pointer input is given up to here, so both the change of turns and the defeat have to come
  // from the battle's own timing.
  ASSERT_TRUE(b.StepUntil([&] { return bm.StageStatus == STAGE_STATUS::GAME_ENDWAIT; }, 12000));
  auto statuses = TracedStatuses(b);
  // Repeated statuses are already collapsed, so each PLAYER_TURN counted is a separate turn.
  int playerTurns = int(std::count(statuses.begin(), statuses.end(), int(STAGE_STATUS::PLAYER_TURN)));
  EXPECT_GE(playerTurns, 3);
  EXPECT_TRUE(Contains(statuses, STAGE_STATUS::PLAYER_LOSE));
  // Status 2 is the first of the opening, traced before the hit points are filled in, hence 0
  // there. Everywhere else the opponent must still have her full 400.
  for (auto& e : b.Events("battle")) EXPECT_EQ(e["EnemyHitPoint"], e["StageStatus"] == 2 ? 0 : 400);
  ASSERT_TRUE(b.StepUntil([&] { return bm.UIc->MS_AnimeLastCheck(); }, 600));
  // No released frame is needed before this tap, as the pointer has not been down in this battle.
  b.Frame(true, {0, 300, 0});
  EXPECT_TRUE(SceneLoaded(b, "DemoMainContinue"));
  EXPECT_EQ(b.pv().Score, 0);
}

}  // namespace
}  // namespace orv
