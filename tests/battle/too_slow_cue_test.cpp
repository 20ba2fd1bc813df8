// The too-slow cue of the heroine's turn: a swipe that crosses her face slower than the
// rule asks is told once per swipe (banner, sound, log line) and its trail is drawn
// thinner and greyer; the rules see nothing of it.
#include <gtest/gtest.h>

#include <vector>

#include "battle/battle_main.h"
#include "battle_fixture.h"
#include "battle_view/line_trail_sc.h"
#include "battle_view/ui_contollor.h"
#include "services/audio_controllor.h"

namespace orv {
namespace {

using test::Battle;

// A stroke: `frames` steps of `dx` world units each (negative: to the left).
struct Stroke {
  float dx;
  int frames;
};

int TooSlowLines(const Battle& b) {
  int n = 0;
  for (const auto& l : b.Events("log"))
    if (l["text"].get<std::string>().rfind("too slow:", 0) == 0) ++n;
  return n;
}

struct TrailLooks {
  int slow = 0, fast = 0;
};
TrailLooks Trail(BattleMain& bm) {
  TrailLooks t;
  for (const auto& slot : bm.llsc)
    if (LineTrailSc* piece = slot.get()) (piece->Lr && piece->Lr->width == piece->SlowWidth ? t.slow : t.fast)++;
  return t;
}

// A battle in the heroine's first turn on a 1280-pixel screen, the opponent held still:
// a step counts from 64 world units a frame (30 x 1280 / 600).
struct Cheek {
  Battle b{1, 1280, 720};
  Vec3 hitMid;
  Cheek() {
    EXPECT_TRUE(b.ToPlayerTurn());
    b.FreezeOpponent();
    b.bm->Lsc->CariculateVector(1);
    hitMid = (b.bm->Lsc->Hit_Start_Position + b.bm->Lsc->Hit_End_Position) * 0.5f;
  }
  // Presses at `from`, plays the strokes, releases where they end and lets the swipe be judged.
  void Swipe(Vec3 from, const std::vector<Stroke>& strokes) {
    b.Frame(false, from);
    b.Frame(true, from);
    Vec3 at = from;
    for (const Stroke& s : strokes)
      for (int i = 0; i < s.frames; ++i) {
        at.x += s.dx;
        b.Frame(true, at);
      }
    looks = Trail(*b.bm);
    b.Frame(false, at);
    b.eng->Step(2);
  }
  TrailLooks looks;
};

TEST(TooSlowCue, ASlowSwipeAcrossHerFaceIsToldOnceAndDealsNothing) {
  struct Case {
    const char* what;
    float dx, dy;  // the press, from the middle of the hit segment; no step ends on the
                   // bar, where the crossing test counts nothing
    std::vector<Stroke> strokes;
    int told;
    int hit;
  } cases[] = {
      {"slowly across her cheek", 107, 0, {{-20, 12}}, 1, 0},
      {"slowly across, back and across again", 107, 0, {{-20, 12}, {20, 12}, {-20, 12}}, 1, 0},
      {"slowly across the out bar above the hit bar", 107, 200, {{-20, 12}}, 1, 0},
      {"fast across her cheek", 107, 0, {{-100, 3}}, 0, 1},
      {"fast across, then slowly back and across again", 107, 0, {{-100, 3}, {20, 15}, {-20, 15}}, 0, 1},
      {"slowly, far above her head", 107, 420, {{-20, 12}}, 0, 0},
      {"slowly from left to right", -113, 0, {{20, 12}}, 0, 0},
  };
  for (const auto& c : cases) {
    Cheek k;
    BattleMain& bm = *k.b.bm;
    float hp = bm.EnemyHitPoint;
    int score = bm.Score;
    k.Swipe({k.hitMid.x + c.dx, k.hitMid.y + c.dy, 0}, c.strokes);
    EXPECT_EQ(TooSlowLines(k.b), c.told) << c.what;
    EXPECT_EQ(bm.ResultHit, c.hit) << c.what;
    if (c.hit == 0) {
      EXPECT_FLOAT_EQ(bm.EnemyHitPoint, hp) << c.what;
      EXPECT_EQ(bm.Score, score) << c.what;
    }
    AnimatorStateInfo cue = bm.UIc->SlowCue->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(cue.name, c.told ? "Show" : "Hidden") << c.what;
  }
}

TEST(TooSlowCue, EverySwipeHasItsOwnCueAndItsSound) {
  Cheek k;
  BattleMain& bm = *k.b.bm;
  k.Swipe({k.hitMid.x + 107, k.hitMid.y, 0}, {{-20, 12}});
  k.b.eng->Step(60);  // the slap that went out is dodged or countered, then she is ready again
  ASSERT_TRUE(k.b.StepUntil([&] { return bm.PlayerStatus == P_TURN::PLAYER_NOTOUCH; }, 120));
  k.Swipe({k.hitMid.x + 107, k.hitMid.y, 0}, {{-20, 12}});
  EXPECT_EQ(TooSlowLines(k.b), 2);
  ASSERT_GE(bm.TooSlowSE, 0);
  ASSERT_LT(size_t(bm.TooSlowSE), bm.AdC->SE_Clip.size());
  EXPECT_EQ(bm.AdC->SE_Clip[size_t(bm.TooSlowSE)]->name, "se_too_slow");
}

TEST(TooSlowCue, TheTrailOfSlowStepsIsThinnerAndGreyer) {
  struct Case {
    const char* what;
    std::vector<Stroke> strokes;
    bool slow, fast;  // pieces of each look still on screen at the release
  } cases[] = {
      {"slow", {{-20, 12}}, true, false},
      {"fast", {{-100, 3}}, false, true},
      {"slow, then fast", {{-20, 6}, {-100, 3}}, true, true},
  };
  for (const auto& c : cases) {
    Cheek k;
    k.Swipe({k.hitMid.x + 207, k.hitMid.y, 0}, c.strokes);
    EXPECT_EQ(k.looks.slow > 0, c.slow) << c.what;
    // The first piece of a swipe is drawn before any step was measured: the normal look.
    EXPECT_EQ(k.looks.fast > 1, c.fast) << c.what;
  }
}

}  // namespace
}  // namespace orv
