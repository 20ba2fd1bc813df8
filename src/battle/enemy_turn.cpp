// The opponent's turn. Three machines run every frame, always in this order: the
// heroine's swipe tracking, the heroine's sub-state, the opponent's sub-state; then, while
// an attack is out, the blow or the counter-slap is resolved; last, the frame counter of
// the opponent's animation is advanced.
#include <algorithm>
#include <cmath>

#include "app/audio_controllor.h"
#include "battle/battle_main.h"
#include "battle_view/console_sc.h"
#include "battle_view/fighter_paramator.h"
#include "battle_view/score_controllor.h"
#include "battle_view/ui_contollor.h"
#include "platform/world.h"

namespace orv {

void BattleMain::EnemyTurnStep() {
  const Input& in = world().input();
  auto beginSwipe = [&] {
    PlayerStatus_E = E_TURN_P::PLAYER_SYIPE_E;
    BeginTouch();
    gurd_flg = 0;
    ResultHit = ResultOut = ResultCritical = 0;
  };

  // 1. Swipe tracking. A resting finger is measured and drawn too.
  switch (PlayerStatus_E) {
    case E_TURN_P::PLAYER_SYIPE_E:
      SampleTouch();
      if (!in.GetMouseButton(0)) PlayerStatus_E = E_TURN_P::PLAYER_NOTOUCH_E;
      MeasureSwipe(HitSpeed);
      EmitTrail();
      if (SpeedCheck) {
        // A guard is a fast flick to the right, measured in raw world units.
        if (TouchList[0].x - TouchList[1].x >= 3 * HitSpeed && gurd_flg == 0) {
          if (PlayerMoveStatus == PlayerMove_Status::PLAYER_INPUT) Player_Gurd_OK = true;
        } else {
          if (ResultHit != 1) {
            if (SwipeCrosses(HitLine_Hit)) {
              ResultHit = 1;
              PlayerAttackDamage = PlayerAttackPower;
            }
            if (ResultCritical != 1 && SwipeCrosses(HitLine_Critical)) ResultCritical = 1;
          }
          if (ResultOut != 1 && SwipeCrosses(HitLine_Out)) ResultOut = 1;
        }
      }
      break;
    case E_TURN_P::PLAYER_NOTOUCH_E:
      if (in.GetMouseButtonDown(0)) beginSwipe();
      break;
  }

  // 2. The heroine.
  switch (PlayerMoveStatus) {
    case PlayerMove_Status::PLAYER_INPUT:
      if (Player_Gurd_OK) {
        PlayerMoveStatus = PlayerMove_Status::PLAYER_GURD;
        PlayerGuardSet();
        Player_Gurd_OK = false;
        gurd_flg = 1;
      }
      break;
    case PlayerMove_Status::PLAYER_GURD:
      // She holds the guard until the strike is out; against a double she readies for
      // the second strike instead of countering.
      if (PlayerAnimeEnd() && EnemyMoveStatus == EnemyMove_Status::ENEMY_ATTACK_WAIT) {
        if (EnemyAttackMode == 2) {
          PlayerWaitSet();
          PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
        } else {
          PlayerSetSet();
          PlayerMoveStatus = PlayerMove_Status::PLAYER_REVATTACK;
        }
      }
      break;
    case PlayerMove_Status::PLAYER_DAMAGE:
      if (PlayerAnimeEnd()) {
        PlayerWaitSet();
        PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
      }
      break;
    case PlayerMove_Status::PLAYER_REVATTACK:
      if (EnemyMoveStatus != EnemyMove_Status::ENEMY_ATTACK_WAIT) {
        PlayerWaitSet();
        PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
        PlayerStatus_E = E_TURN_P::PLAYER_NOTOUCH_E;
      }
      if (in.GetMouseButtonDown(0)) beginSwipe();
      break;
    case PlayerMove_Status::PLAYER_ATTACKWAIT:
      if (PlayerAnimeEnd()) {
        PlayerWaitSet();
        PlayerMoveStatus = PlayerMove_Status::PLAYER_INPUT;
        PlayerStatus_E = E_TURN_P::PLAYER_NOTOUCH_E;
      }
      break;
  }

  // 3. The opponent.
  switch (EnemyMoveStatus) {
    case EnemyMove_Status::ENEMY_PRESET:
      // In the last fifth of the gauge no attack begins.
      if (EnemyTurnLastTime() < 0.8f && world().rules().Range(0, 100) < EnemyPara->Enemy_AttackValue) {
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
      break;
    case EnemyMove_Status::ENEMY_FAKE:
      if (EnemyAnimeEnd()) {
        EnemyMoveStatus = EnemyMove_Status::ENEMY_PRESET;
        EnemyPreSetSet();
      }
      break;
    case EnemyMove_Status::ENEMY_SET1_4:
      if (EnemyAnimeEnd()) EnemyMoveStatus = EnemyMove_Status::ENEMY_ATTACK1_4;
      break;
    case EnemyMove_Status::ENEMY_CRITICALSET:
      if (EnemyAnimeEnd()) EnemyMoveStatus = EnemyMove_Status::ENEMY_CRITICAL_ATTACK;
      break;
    case EnemyMove_Status::ENEMY_DUBBLESET1:
      if (EnemyAnimeEnd()) EnemyMoveStatus = EnemyMove_Status::ENEMY_DUBBLEATTACK1;
      break;
    case EnemyMove_Status::ENEMY_DUBBLESET2:
      break;
    case EnemyMove_Status::ENEMY_ATTACK1_4:
      EnemyAttackDamage = EnemyAttackPower;
      UIc->SetTextPowE(EnemyAttackDamage);
      EnemyAttackSet(EnemyAttackR);
      EnemyMoveStatus = EnemyMove_Status::ENEMY_ATTACK_WAIT;
      break;
    case EnemyMove_Status::ENEMY_CRITICAL_ATTACK:
      EnemyAttackDamage = EnemyAttackPower + EnemyCriticalAdd;
      UIc->SetTextPowE(EnemyAttackDamage);
      EnemyCrithicalAttackSet();
      EnemyMoveStatus = EnemyMove_Status::ENEMY_ATTACK_WAIT;
      break;
    case EnemyMove_Status::ENEMY_DUBBLEATTACK1:
      EnemyAttackDamage = EnemyAttackPower;
      UIc->SetTextPowE(EnemyAttackDamage);
      EnemyDubbleAttack1Set();
      EnemyMoveStatus = EnemyMove_Status::ENEMY_ATTACK_WAIT;
      break;
    case EnemyMove_Status::ENEMY_DUBBLEATTACK2:
      break;
    case EnemyMove_Status::ENEMY_ATTACK_WAIT:
      if (EnemyAnimeEnd()) {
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
      break;
    case EnemyMove_Status::ENEMY_DAMAGE:
      if (EnemyAnimeEnd()) {
        EnemyMoveStatus = EnemyMove_Status::ENEMY_PRESET;
        EnemyPreSetSet();
        UIc->SetTextAttackE("-------");
      }
      break;
  }

  // 4. Resolution, also in the frame a strike starts.
  if (EnemyMoveStatus == EnemyMove_Status::ENEMY_ATTACK_WAIT) {
    if (PlayerMoveStatus == PlayerMove_Status::PLAYER_REVATTACK) {
      if (ResultCritical == 1) {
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
      }
    } else if (EnemyAttackMotion == 1 && EnemyAnimeCount <= 2) {
      // The blow is due. A guard counts while its pose is in its first half.
      if (PlayerGurdMotion == 1 && PlayerAnimeLastTime() <= 0.5f) {
        if (EnemyAttackMode != 2) {
          EnemyMissSet();
          AdC->SetBattleSE(4);
        }
        EnemyAttackMotion = 0;
      } else {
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
        float r = PlayerHitPoint - EnemyAttackDamage;
        if (r <= 0) {
          StageStatus = STAGE_STATUS::PLAYER_LOSE;
          PCon->Icon_Change(0);
          return;
        }
        PlayerHitPoint = r;
        PCon->Icon_Change(r);
        UIc->SetTextHpP(r);
      }
    }
  }

  // 5. Frames since the opponent's last animation operation.
  EnemyAnimeCount = std::min(EnemyAnimeCount + 1, 100);
}

}  // namespace orv
