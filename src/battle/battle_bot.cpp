#include "battle/battle_bot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/battle_main.h"
#include "battle_view/line_calculate_sc.h"
#include "battle_view/ui_contollor.h"
#include "platform/animator.h"
#include "platform/render.h"
#include "platform/world.h"

namespace orv {

namespace {

// Swipes are made at this share of the speed threshold, so a display a little wider
// than the bot assumed still counts them.
constexpr float kSpeedMargin = 1.6f;
// The guard flick lands this many frames before the strike: well inside the first half
// of her guard pose, and late enough that the pose is still in it.
constexpr int kGuardLead = 6;
constexpr float kRushStep = 70;       // world units per frame, more than the rush's 40
constexpr float kFinishingStep = 260;  // more than the finishing blow's 80
constexpr int kEndTapInterval = 20;
constexpr int kRushFramesPerSlap = 5;  // twelve slaps a second
// Log lines too long to be held in place by a string: made as the program starts, not
// in the frame that first says them.
const std::string kCaptureLine = "autoplay: capture";
const std::string kFinishingLine = "autoplay: finishing blow";

BattleMain* FindBattle(World& world) {
  GameObject* obj = world.Find("BattleMain");
  auto* bm = obj ? obj->GetComponent<BattleMain>() : nullptr;
  return bm && bm->enabled ? bm : nullptr;
}

// Frames until the opponent's current animation has played through, as the battle will
// see it: the first Update in which its normalised time is at least 1.
int FramesToAnimationEnd(World& world, const Animator& a) {
  AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  float stateSpeed = 1;
  if (a.controller)
    if (const AnimatorState* s = a.controller->Find(info.name)) stateSpeed = s->speed;
  float perFrame = world.time().deltaTime * a.speed * stateSpeed / std::max(info.length, 1e-6f);
  if (info.normalizedTime >= 1) return 0;
  if (perFrame <= 0) return 1 << 20;
  return int(std::ceil((1 - info.normalizedTime) / perFrame - 1e-4f));
}

bool WindingUp(EnemyMove_Status s) {
  return s == EnemyMove_Status::ENEMY_SET1_4 || s == EnemyMove_Status::ENEMY_CRITICALSET ||
         s == EnemyMove_Status::ENEMY_DUBBLESET1;
}

}  // namespace

float BattleBot::StepFor(World& world, float normalised) {
  return normalised * float(world.screen().currentResolutionWidth()) / 600.f;
}

bool BattleBot::Drive(World& world, PointerState& pointer) {
  BattleMain* bm = FindBattle(world);
  if (!bm) {
    battle_ = 0;
    plan_.clear();
    return false;
  }
  if (bm->gameObject().id() != battle_) {
    battle_ = bm->gameObject().id();
    plan_.clear();
    rushSide_ = 0;
    tapWait_ = 0;
  }
  if (plan_.empty()) Plan(world, *bm);
  Step step;
  if (!plan_.empty()) {
    step = plan_.front();
    plan_.pop_front();
  } else {
    step = {false, last_};
  }
  last_ = step.at;
  const Camera* cam = world.mainCamera();
  Vec3 screen = cam ? cam->WorldToScreenPoint(step.at) : step.at;
  pointer.held = step.held;
  pointer.position = {screen.x, screen.y};
  return true;
}

void BattleBot::Plan(World& world, BattleMain& bm) {
  switch (bm.StageStatus) {
    case STAGE_STATUS::PLAYER_TURN:
      switch (bm.PlayerStatus) {
        case P_TURN::PLAYER_NOTOUCH:
          PlanSlap(world, bm);
          return;
        case P_TURN::PLAYER_PIYO:
          if (capture && bm.UIc && bm.UIc->TapButton) {
            Vec3 q = bm.UIc->TapButton->transform.position();
            world.Log(kCaptureLine);
            plan_ = {{false, q}, {true, q}, {false, q}};
          }
          return;
        case P_TURN::PLAYER_OUHUKU: {
          Vec3 centre = bm.Lsc ? bm.Lsc->CaputurePosition : Vec3{-400, 0, 0};
          if (bm.PlayerRStatus == PlayerRush_Status::P_RUSH_NOTOUCH) {
            if (rushSide_ == 0) world.Log("autoplay: rush");
            plan_ = {{false, centre}, {true, centre}};
            rushSide_ = 1;
            return;
          }
          // Back and forth at a brisk human pace: left, then right, then left...
          rushSide_ = -rushSide_;
          Vec3 at{centre.x + (rushSide_ < 0 ? -kRushStep : 0.f), centre.y, 0};
          plan_.assign(kRushFramesPerSlap, {true, at});
          return;
        }
        case P_TURN::PLAYER_PRETODOME:
          plan_ = {{false, last_}};
          return;
        case P_TURN::PLAYER_TODOME: {
          if (bm.PlayerRStatus != PlayerRush_Status::P_RUSH_NOTOUCH) return;
          Vec3 centre = bm.Lsc ? bm.Lsc->CaputurePosition : Vec3{-400, 0, 0};
          Vec3 from{centre.x + kFinishingStep / 2, centre.y, 0};
          Vec3 to{centre.x - kFinishingStep / 2, centre.y, 0};
          world.Log(kFinishingLine);
          plan_ = {{false, from}, {true, from}, {true, to}, {false, to}};
          return;
        }
        default:
          return;
      }

    case STAGE_STATUS::ENEMY_TURN: {
      rushSide_ = 0;
      if (!bm.EnemyAnimator) return;
      if (bm.PlayerMoveStatus == PlayerMove_Status::PLAYER_REVATTACK) {
        PlanCounter(world, bm);
        return;
      }
      if (bm.PlayerMoveStatus != PlayerMove_Status::PLAYER_INPUT) return;
      int frames = -1;
      if (WindingUp(bm.EnemyMoveStatus)) {
        // The strike starts in the frame after the wind-up is seen to have played.
        frames = FramesToAnimationEnd(world, *bm.EnemyAnimator) + 1;
      } else if (bm.EnemyMoveStatus == EnemyMove_Status::ENEMY_ATTACK_WAIT && bm.EnemyAttackMode == 2) {
        // A double's second strike starts in the frame its first is seen to have played.
        frames = FramesToAnimationEnd(world, *bm.EnemyAnimator);
      }
      if (frames >= 0 && frames <= kGuardLead + 1) PlanGuard(world, bm, frames);
      return;
    }

    case STAGE_STATUS::GAME_ENDWAIT:
      if (--tapWait_ > 0) return;
      tapWait_ = kEndTapInterval;
      {
        Vec3 spot{0, 300, 0};  // clear of the share button
        plan_ = {{true, spot}, {false, spot}};
      }
      return;

    default:
      return;
  }
}

// A fast swipe from right to left across the hit segment at the critical segment's height.
void BattleBot::PlanSlap(World& world, BattleMain& bm) {
  if (!bm.Lsc) return;
  bm.Lsc->CariculateVector(bm.Critical_length);
  Vec3 h0 = bm.Lsc->Hit_Start_Position, h1 = bm.Lsc->Hit_End_Position;
  Vec3 c0 = bm.Lsc->Critical_Start_Position, c1 = bm.Lsc->Critical_End_Position;
  float y = (c0.y + c1.y) / 2;
  float hitLow = std::min(h0.y, h1.y), hitHigh = std::max(h0.y, h1.y);
  if (y <= hitLow || y >= hitHigh) y = (hitLow + hitHigh) / 2;
  float right = std::max({h0.x, h1.x, c0.x, c1.x});
  float left = std::min({h0.x, h1.x, c0.x, c1.x});
  float step = StepFor(world, bm.HitSpeed * kSpeedMargin);
  // A bar's x never falls on a step's end: the crossing test wants it strictly inside.
  Vec3 at{right + step * 1.37f, y, 0};
  plan_.push_back({false, at});
  plan_.push_back({true, at});
  while (at.x > left - step * 0.5f) {
    at.x -= step;
    plan_.push_back({true, at});
  }
  plan_.back().held = false;  // the release frame is still sampled and tested
  plan_.push_back({false, at});
}

// Press, then one fast flick to the right, then let go: a new touch for every guard.
void BattleBot::PlanGuard(World& world, BattleMain& bm, int framesToStrike) {
  int wait = std::max(0, framesToStrike - kGuardLead - 1);
  float dx = std::max(3 * bm.HitSpeed, StepFor(world, bm.HitSpeed)) * kSpeedMargin;
  Vec3 from{300, -200, 0};
  Vec3 to{from.x + dx, from.y, 0};
  for (int i = 0; i < wait; ++i) plan_.push_back({false, from});
  plan_.push_back({true, from});
  plan_.push_back({true, to});
  plan_.push_back({false, to});
}

// In the counter window: one step across the critical segment of the last player swipe.
void BattleBot::PlanCounter(World& world, BattleMain& bm) {
  Vec3 c0 = bm.HitLine_Critical[0], c1 = bm.HitLine_Critical[1];
  Vec3 h0 = bm.HitLine_Hit[0], h1 = bm.HitLine_Hit[1];
  float y = (c0.y + c1.y) / 2;
  float right = std::max({h0.x, h1.x, c0.x, c1.x});
  float left = std::min({h0.x, h1.x, c0.x, c1.x});
  float step = std::max(StepFor(world, bm.HitSpeed * kSpeedMargin), right - left + 40);
  Vec3 from{right + 20, y, 0};
  Vec3 to{from.x - step, y, 0};
  plan_ = {{false, from}, {true, from}, {true, to}, {false, to}};
}

}  // namespace orv
