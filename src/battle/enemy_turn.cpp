// The opponent's turn. Three machines run every frame, always in this order: the
// heroine's swipe tracking, the heroine's sub-state, the opponent's sub-state; then, while
// an attack is out, the blow or the counter-slap is resolved; last, the frame counter of
// the opponent's animation is advanced.
#include <algorithm>
#include <cmath>

#include "battle/battle_main.h"
#include "battle_view/console_sc.h"
#include "battle_view/fighter_paramator.h"
#include "battle_view/score_controllor.h"
#include "battle_view/ui_contollor.h"
#include "platform/world.h"
#include "services/audio_controllor.h"

namespace orv {

void BattleMain::EnemyTurnStep() {
  // 1. Swipe tracking. A resting finger is measured and drawn too.
  switch (PlayerStatus_E) {
    case E_TURN_P::PLAYER_NOTOUCH_E: EnemyNoTouchStep(); break;
    case E_TURN_P::PLAYER_SYIPE_E: EnemySyipeStep(); break;
  }

  // 2. The heroine.
  switch (PlayerMoveStatus) {
    case PlayerMove_Status::PLAYER_INPUT: EnemyPlayerInputStep(); break;
    case PlayerMove_Status::PLAYER_GURD: EnemyPlayerGurdStep(); break;
    case PlayerMove_Status::PLAYER_DAMAGE: EnemyPlayerDamageStep(); break;
    case PlayerMove_Status::PLAYER_REVATTACK: EnemyPlayerRevAttackStep(); break;
    case PlayerMove_Status::PLAYER_ATTACKWAIT: EnemyPlayerAttackWaitStep(); break;
  }

  // 3. The opponent.
  switch (EnemyMoveStatus) {
    case EnemyMove_Status::ENEMY_PRESET: EnemyPreSetStep(); break;
    case EnemyMove_Status::ENEMY_FAKE: EnemyFakeStep(); break;
    case EnemyMove_Status::ENEMY_SET1_4: EnemySet1_4Step(); break;
    case EnemyMove_Status::ENEMY_CRITICALSET: EnemyCriticalSetStep(); break;
    case EnemyMove_Status::ENEMY_DUBBLESET1: EnemyDubbleSet1Step(); break;
    case EnemyMove_Status::ENEMY_ATTACK1_4: EnemyAttack1_4Step(); break;
    case EnemyMove_Status::ENEMY_CRITICAL_ATTACK: EnemyCriticalAttackStep(); break;
    case EnemyMove_Status::ENEMY_DUBBLEATTACK1: EnemyDubbleAttack1Step(); break;
    case EnemyMove_Status::ENEMY_ATTACK_WAIT: EnemyAttackWaitStep(); break;
    case EnemyMove_Status::ENEMY_DAMAGE: EnemyDamageStep(); break;
    // Named states that nothing enters.
    case EnemyMove_Status::ENEMY_DUBBLESET2: break;
    case EnemyMove_Status::ENEMY_DUBBLEATTACK2: break;
  }

  // 4. Resolution, also in the frame a strike starts. A fallen heroine ends the frame here.
  if (EnemyMoveStatus == EnemyMove_Status::ENEMY_ATTACK_WAIT && !EnemyStrikeResolve()) return;

  // 5. Frames since the opponent's last animation operation.
  EnemyAnimeCount = std::min(EnemyAnimeCount + 1, 100);
}

void BattleMain::EnemyBeginSwipe() {
  PlayerStatus_E = E_TURN_P::PLAYER_SYIPE_E;
  BeginTouch();
  gurd_flg = 0;
  ResultHit = ResultOut = ResultCritical = 0;
}

// ---- swipe tracking ----------------------------------------------------------------------------

void BattleMain::EnemyNoTouchStep() {
  if (world().input().GetMouseButtonDown(0)) EnemyBeginSwipe();
}

void BattleMain::EnemySyipeStep() {
  SampleTouch();
  if (!world().input().GetMouseButton(0)) PlayerStatus_E = E_TURN_P::PLAYER_NOTOUCH_E;
  MeasureSwipe(HitSpeed);
  EmitTrail();
  if (!SpeedCheck) return;
  // A guard is a fast flick to the right, measured in raw world units.
  if (TouchList[0].x - TouchList[1].x >= 3 * HitSpeed && gurd_flg == 0) {
    if (PlayerMoveStatus == PlayerMove_Status::PLAYER_INPUT) Player_Gurd_OK = true;
    return;
  }
  if (ResultHit != 1) {
    if (SwipeCrosses(HitLine_Hit)) {
      ResultHit = 1;
      PlayerAttackDamage = PlayerAttackPower;
    }
    if (ResultCritical != 1 && SwipeCrosses(HitLine_Critical)) ResultCritical = 1;
  }
  if (ResultOut != 1 && SwipeCrosses(HitLine_Out)) ResultOut = 1;
}

// ---- the heroine -------------------------------------------------------------------------------

void BattleMain::EnemyPlayerInputStep() {
  if (!Player_Gurd_OK) return;
  PlayerMoveStatus = PlayerMove_Status::PLAYER_GURD;
  PlayerGuardSet();
  Player_Gurd_OK = false;
  gurd_flg = 1;
}

// She holds the guard until the strike is out; against a double she readies for the second
// strike instead of countering.
void BattleMain::EnemyPlayerGurdStep() {
  if (!PlayerAnimeEnd() || EnemyMoveStatus != EnemyMove_Status::ENEMY_ATTACK_WAIT) return;
  if (EnemyAttackMode == 2) {
    PlayerWaitSet();
    PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
  } else {
    PlayerSetSet();
    PlayerMoveStatus = PlayerMove_Status::PLAYER_REVATTACK;
  }
}

void BattleMain::EnemyPlayerDamageStep() {
  if (!PlayerAnimeEnd()) return;
  PlayerWaitSet();
  PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
}

// The counter window stays open while the strike is out.
void BattleMain::EnemyPlayerRevAttackStep() {
  if (EnemyMoveStatus != EnemyMove_Status::ENEMY_ATTACK_WAIT) {
    PlayerWaitSet();
    PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
    PlayerStatus_E = E_TURN_P::PLAYER_NOTOUCH_E;
  }
  if (world().input().GetMouseButtonDown(0)) EnemyBeginSwipe();
}

void BattleMain::EnemyPlayerAttackWaitStep() {
  if (!PlayerAnimeEnd()) return;
  PlayerWaitSet();
  PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
  PlayerStatus_E = E_TURN_P::PLAYER_NOTOUCH_E;
}

// ---- the opponent ------------------------------------------------------------------------------

void BattleMain::EnemyPreSetStep() {
  // In the last fifth of the gauge no attack begins.
  if (!(EnemyTurnLastTime() < 0.8f && world().rules().Range(0, 100) < EnemyPara->Enemy_AttackValue)) return;
  if (world().rules().Range(0, 100) < EnemyFake) {
    EnemyMoveStatus = EnemyMove_Status::ENEMY_FAKE;
    UIc->SetTextAttackE("フェイク！");
    EnemyAttackMode = 3;
    EnemyFakeSet();
  } else if (world().rules().Range(0, 100) < EnemyCritical) {
    EnemyMoveStatus = EnemyMove_Status::ENEMY_CRITICALSET;
    EnemyAttackMode = 1;
    EnemyCriticalSet();
    UIc->SetTextAttackE("クリティカル用のSet！");
  } else if (world().rules().Range(0, 100) < EnemyDubble) {
    EnemyMoveStatus = EnemyMove_Status::ENEMY_DUBBLESET1;
    EnemyAttackMode = 2;
    EnemyDubbleSet();
    UIc->SetTextAttackE("ダブル用のSet！");
  } else {
    EnemyMoveStatus = EnemyMove_Status::ENEMY_SET1_4;
    EnemyAttackMode = 0;
    EnemyAttackR = EnemySetSet();
    UIc->SetTextAttackE("通常攻撃用のSet！");
  }
}

void BattleMain::EnemyFakeStep() {
  if (!EnemyAnimeEnd()) return;
  EnemyMoveStatus = EnemyMove_Status::ENEMY_PRESET;
  EnemyPreSetSet();
}

void BattleMain::EnemySet1_4Step() {
  if (EnemyAnimeEnd()) EnemyMoveStatus = EnemyMove_Status::ENEMY_ATTACK1_4;
}

void BattleMain::EnemyCriticalSetStep() {
  if (EnemyAnimeEnd()) EnemyMoveStatus = EnemyMove_Status::ENEMY_CRITICAL_ATTACK;
}

void BattleMain::EnemyDubbleSet1Step() {
  if (EnemyAnimeEnd()) EnemyMoveStatus = EnemyMove_Status::ENEMY_DUBBLEATTACK1;
}

void BattleMain::EnemyAttack1_4Step() {
  EnemyAttackDamage = EnemyAttackPower;
  UIc->SetTextPowE(EnemyAttackDamage);
  EnemyAttackSet(EnemyAttackR);
  EnemyMoveStatus = EnemyMove_Status::ENEMY_ATTACK_WAIT;
}

void BattleMain::EnemyCriticalAttackStep() {
  EnemyAttackDamage = EnemyAttackPower + EnemyCriticalAdd;
  UIc->SetTextPowE(EnemyAttackDamage);
  EnemyCrithicalAttackSet();
  EnemyMoveStatus = EnemyMove_Status::ENEMY_ATTACK_WAIT;
}

void BattleMain::EnemyDubbleAttack1Step() {
  EnemyAttackDamage = EnemyAttackPower;
  UIc->SetTextPowE(EnemyAttackDamage);
  EnemyDubbleAttack1Set();
  EnemyMoveStatus = EnemyMove_Status::ENEMY_ATTACK_WAIT;
}

void BattleMain::EnemyAttackWaitStep() {
  if (!EnemyAnimeEnd()) return;
  if (EnemyAttackMode == 2) {
    // The double's second strike is an ordinary one.
    EnemyAttackMode = 0;
    EnemyAttackDamage = EnemyAttackPower;
    UIc->SetTextPowE(EnemyAttackDamage);
    EnemyAttackSet(EnemyAttackR);
  } else {
    EnemyMoveStatus = EnemyMove_Status::ENEMY_PRESET;
    EnemyPreSetSet();
    UIc->SetTextAttackE("-------");
  }
}

void BattleMain::EnemyDamageStep() {
  if (!EnemyAnimeEnd()) return;
  EnemyMoveStatus = EnemyMove_Status::ENEMY_PRESET;
  EnemyPreSetSet();
  UIc->SetTextAttackE("-------");
}

// ---- resolution --------------------------------------------------------------------------------

bool BattleMain::EnemyStrikeResolve() {
  if (PlayerMoveStatus == PlayerMove_Status::PLAYER_REVATTACK) {
    if (ResultCritical != 1) return true;
    // Only a critical counter-slap lands.
    PlayerCriticalSet();
    EnemyCriticalDamageSet();
    AdC->SetBattleSE(2);
    PlayerMoveStatus = PlayerMove_Status::PLAYER_ATTACKWAIT;
    PlayerAttackDamage = PlayerAttackPower + PlayerCriticalAdd * 1.2f;
    float r = EnemyHitPoint - PlayerAttackDamage;
    if (r <= 0) {
      Score += int(std::trunc(2 * PlayerAttackDamage));
      StageStatus = STAGE_STATUS::PLAYER_WIN;
      scr->SetScore(Score);
      ECon->Icon_Change(0);
    } else {
      EnemyHitPoint = r;
      ECon->Icon_Change(r);
      UIc->SetTextHpE(r);
      Score += int(std::trunc(PlayerAttackDamage));
      scr->SetScore(Score);
      EnemyMoveStatus = EnemyMove_Status::ENEMY_DAMAGE;
    }
    return true;
  }
  if (EnemyAttackMotion != 1 || EnemyAnimeCount > 2) return true;
  // The blow is due. A guard counts while its pose is in its first half.
  if (PlayerGurdMotion == 1 && PlayerAnimeLastTime() <= 0.5f) {
    if (EnemyAttackMode != 2) {
      EnemyMissSet();
      AdC->SetBattleSE(4);
    }
    EnemyAttackMotion = 0;
    return true;
  }
  EnemyAttackMotion = 0;
  if (EnemyAttackMode == 1) {
    EnemyAttackDamage = EnemyAttackPower + EnemyCriticalAdd;
    UIc->SetTextPowE(EnemyAttackDamage);
    PlayerDamageCSet();
    AdC->SetBattleSE(5);
  } else {
    EnemyAttackDamage = EnemyAttackPower;
    UIc->SetTextPowE(EnemyAttackDamage);
    PlayerDamageSet();
    AdC->SetBattleSE(3);
  }
  PlayerMoveStatus = PlayerMove_Status::PLAYER_DAMAGE;
  return TakeEnemyBlow();
}

}  // namespace orv
