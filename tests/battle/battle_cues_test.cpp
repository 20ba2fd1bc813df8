// Cues of the battle that a player learns from: the swipe hint points where the judgement
// looks, on every opponent; the opening banner leaves her face clear once the first turn's
// time runs, and the other banners keep off her face and the turn banner; a wind-up telegraphs the opening of the guard window so it can be counted in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/audio_controllor.h"

#include "battle/battle_main.h"
#include "battle_fixture.h"
#include "battle_view/ui_contollor.h"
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

// The opening banner is short: gone before the first turn's time starts (and low, off
// her face, while it shows).
TEST(BattleCues, TheOpeningBannerIsGoneWhileTheFirstTurnRuns) {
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
    EXPECT_EQ(shown, 0) << "stage " << stage << ": the banner still shows while the first turn runs";
  }
}

TEST(BattleCues, TheEndAndRushBannersKeepOffHerFaceAndTheTurnBanner) {
  struct Case {
    const char* name;
    void (UI_Contollor::*show)();
  } cases[] = {{"Win", &UI_Contollor::SetMesWin},
               {"Lose", &UI_Contollor::SetMesLose},
               {"RashStart", &UI_Contollor::SetMesRushStart},
               {"RashFinish", &UI_Contollor::SetMesRushFinish}};
  for (int stage : {1, 5}) {
    for (const Case& c : cases) {
      Battle b(stage);
      ASSERT_TRUE(b.ToPlayerTurn());
      BattleMain& bm = *b.bm;
      GameObject* band = b.world().Find("Band");
      GameObject* ribbon = b.world().Find("Ribbon");
      GameObject* face = bm.EnemyObject->FindChild("FaceBase");
      ASSERT_TRUE(band && ribbon && face);
      // The worst case: the turn banner is just in when the message comes up.
      bm.UIc->SetGuideMessage(GUID_MESSAGE::HIPPATAKE);
      for (int i = 0; i < 30; ++i) b.eng->Step();
      (bm.UIc->*c.show)();
      int shown = 0, withRibbon = 0;
      for (int frame = 0; frame < 150; ++frame) {
        b.eng->Step();
        if (!band->activeInHierarchy() || band->GetComponent<SpriteRenderer>()->color.a < 0.05f) continue;
        ++shown;
        Box oval = SpriteBox(*face, {244.f / 400, 296.f / 440}, {0, -15});
        EXPECT_FALSE(SpriteBox(*band).Overlaps(oval)) << c.name << ", stage " << stage << ", frame " << frame;
        Box turn = SpriteBox(*ribbon);
        if (turn.right > -960 && turn.left < 960) {
          ++withRibbon;
          EXPECT_FALSE(SpriteBox(*band).Overlaps(turn)) << c.name << ", stage " << stage << ", frame " << frame;
        }
      }
      EXPECT_GT(shown, 0) << c.name << ": the banner never showed";
      EXPECT_GT(withRibbon, 0) << c.name << ": the turn banner never came in beside it";
    }
  }
}

// ---- the wind-up's telegraph ------------------------------------------------------------------

const AnimationClip* ClipOf(const Animator& a, const std::string& state) {
  const AnimatorState* s = a.controller ? a.controller->Find(state) : nullptr;
  return s ? s->clip : nullptr;
}

float FirstOn(const AnimationClip& clip, const std::string& path) {
  for (const auto& t : clip.tracks)
    if (t.path == path && t.property == "active")
      for (const auto& k : t.keys)
        if (k.value >= 0.5f) return k.time;
  return -1;
}

struct Tell {
  float time;
  std::string sound;
};
// The telegraph's sounds of a clip, in time order, named by the scene's sound player.
std::vector<Tell> Tells(const AnimationClip& clip, const AudioControllor& audio) {
  std::vector<Tell> out;
  for (const auto& e : clip.events) {
    if (e.function != "SetSE" || e.param < 0 || size_t(e.param) >= audio.SE_Clip.size()) continue;
    std::string name = audio.SE_Clip[size_t(e.param)]->name;
    if (name.rfind("se_tell", 0) == 0) out.push_back({e.time, name});
  }
  std::sort(out.begin(), out.end(), [](const Tell& a, const Tell& b) { return a.time < b.time; });
  return out;
}

TEST(BattleCues, EveryWindUpTicksFasterAndHigherUpToTheGoAndTheFlashAtTheGuardWindow) {
  const std::vector<std::string> rising = {"se_tell1", "se_tell2", "se_tell3", "se_tell_go"};
  for (int stage = 1; stage <= 5; ++stage) {
    Battle b(stage);
    ASSERT_TRUE(b.ToPlayerTurn());
    BattleMain& bm = *b.bm;
    std::string p = "e" + std::to_string(stage) + "_";
    for (const char* name : {"set0", "set1", "setc", "set2", "double1"}) {
      const AnimationClip* clip = ClipOf(*bm.EnemyAnimator, p + name);
      ASSERT_TRUE(clip) << p << name;
      std::vector<Tell> tells = Tells(*clip, *bm.AdC);
      ASSERT_EQ(tells.size(), rising.size()) << p << name;
      for (size_t i = 0; i < tells.size(); ++i) EXPECT_EQ(tells[i].sound, rising[i]) << p << name;
      for (size_t i = 2; i < tells.size(); ++i)
        EXPECT_LT(tells[i].time - tells[i - 1].time, tells[i - 1].time - tells[i - 2].time) << p << name;
      // The go and the "!" come together, when the last 0.35 s of the wind-up begins.
      float flash = FirstOn(*clip, "Rig/GuardCue");
      EXPECT_NEAR(tells.back().time, flash, 1e-3f) << p << name;
      EXPECT_NEAR(clip->length - flash, 0.35f, 0.02f) << p << name;
    }
    // A feint starts the same count and breaks it off: no go, no flash.
    const AnimationClip* fake = ClipOf(*bm.EnemyAnimator, p + "fake");
    ASSERT_TRUE(fake);
    std::vector<Tell> tells = Tells(*fake, *bm.AdC);
    ASSERT_FALSE(tells.empty()) << p << "fake";
    EXPECT_EQ(tells.front().sound, "se_tell1");
    for (const Tell& t : tells) EXPECT_NE(t.sound, "se_tell_go") << p << "fake";
    EXPECT_LT(FirstOn(*fake, "Rig/GuardCue"), 0) << p << "fake";
  }
}

// Her next attack is a normal one; returns when its wind-up has begun.
void NormalWindUp(Battle& b) {
  ASSERT_TRUE(b.ToPlayerTurn());
  BattleMain& bm = *b.bm;
  bm.StageStatus = STAGE_STATUS::ENEMY_TURN_INIT;
  b.eng->Step();
  bm.EnemyFake = bm.EnemyCritical = bm.EnemyDubble = 0;
  bm.EnemyPara->Enemy_AttackValue = 100;
  ASSERT_TRUE(b.StepUntil([&] { return bm.EnemyMoveStatus == EnemyMove_Status::ENEMY_SET1_4; }, 10));
}

// From the wind-up's first frame: how many frames until the "!" shows, and the size of the
// striking hand's glint in each of them.
struct WindUpSeen {
  int flashFrame = -1;
  std::vector<float> glint;
};
WindUpSeen Watch(Battle& b) {
  WindUpSeen seen;
  GameObject* cue = b.bm->EnemyObject->FindChild("GuardCue");
  std::vector<GameObject*> glints;
  for (const char* hand : {"HandL", "HandR"}) glints.push_back(b.bm->EnemyObject->FindChild(hand)->FindChild("Glint"));
  for (int frame = 0; frame < 120 && b.bm->EnemyMoveStatus == EnemyMove_Status::ENEMY_SET1_4; ++frame) {
    float size = 0;
    for (GameObject* g : glints)
      if (g->activeInHierarchy()) size = std::max(size, g->transform.localScale.x);
    seen.glint.push_back(size);
    if (cue->activeInHierarchy()) {
      seen.flashFrame = frame;
      break;
    }
    b.eng->Step();
  }
  return seen;
}

TEST(BattleCues, TheGlintGrowsUpToTheFlashAndAFlickAFewFramesAfterItGuards) {
  for (int stage : {1, 5}) {  // the slowest wind-up and the quickest
    WindUpSeen seen;
    {
      Battle b(stage);
      NormalWindUp(b);
      seen = Watch(b);
    }
    ASSERT_GT(seen.flashFrame, 2) << "stage " << stage;
    EXPECT_GT(seen.glint.front(), 0) << "stage " << stage << ": the glint shows from her first move";
    for (size_t i = 1; i < seen.glint.size(); ++i)
      EXPECT_GE(seen.glint[i], seen.glint[i - 1]) << "stage " << stage << ", frame " << i;
    EXPECT_GT(seen.glint.back(), 3 * seen.glint.front()) << "stage " << stage;
    // The flick lands this many frames after the first frame showing the "!" (9: 150 ms).
    // The frame right after it is the window's very edge (her guard pose exactly half
    // played when the blow comes); from the next one on a flick guards, before it none.
    struct Case {
      int afterFlash;
      bool guards;
    } cases[] = {{9, true}, {2, true}, {20, true}, {-1, false}, {23, false}};
    for (const auto& c : cases) {
      Battle b(stage);
      NormalWindUp(b);
      BattleMain& bm = *b.bm;
      Vec3 at{300, -200, 0};
      b.eng->Step(seen.flashFrame + c.afterFlash - 2);
      b.Frame(true, at);                       // the press
      b.Frame(true, {at.x + 150, at.y, 0});    // the flick
      b.Frame(false, {at.x + 150, at.y, 0});
      ASSERT_TRUE(b.StepUntil([&] { return bm.EnemyMoveStatus != EnemyMove_Status::ENEMY_SET1_4 &&
                                           bm.EnemyMoveStatus != EnemyMove_Status::ENEMY_ATTACK1_4; }, 120));
      b.eng->Step();
      EXPECT_EQ(bm.PlayerHitPoint == bm.PlayerPara->Player_HP, c.guards)
          << "stage " << stage << ", a flick " << c.afterFlash << " frames after the flash";
    }
  }
}

}  // namespace
}  // namespace orv
