// The heroine's turn: every swipe is followed frame by frame, judged on release against
// the opponent's hit, critical and out segments, and resolved as a landed slap, a
// critical, a dodge or a counter-attack.
#include <cmath>
#include <cstdio>
#include <string>

#include "battle/battle_main.h"
#include "battle_view/console_sc.h"
#include "battle_view/line_trail_sc.h"
#include "battle_view/score_controllor.h"
#include "battle_view/ui_contollor.h"
#include "platform/world.h"
#include "services/audio_controllor.h"
#include "services/public_vale_sc.h"

namespace orv {

namespace {
// A weak or out slap gives the opponent the choice: dodge when the draw is at most
// `dodgeChance`, otherwise strike back.
P_TURN DodgeOrCounter(World& w, UI_Contollor& ui, float dodgeChance) {
  float x = w.rules().Range(0, 100);
  if (x <= dodgeChance) {
    ui.SetTextAttackE("かわすよ");
    return P_TURN::PLAYER_MISS;
  }
  ui.SetTextAttackE("反撃");
  return P_TURN::PLAYER_DAMAGE;
}
std::string OneDecimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", double(v));
  return buf;
}
}  // namespace

void BattleMain::TellTooSlow() {
  // The piece drawn this frame lags the finger by a step: it shows the previous one.
  if (LastStepSlow)
    if (LineTrailSc* piece = llsc[size_t(llscCount)].get()) piece->ShowSlow();
  LastStepSlow = !SpeedCheck;
  if (SpeedCheck || TooSlowTold) return;
  bool face = (ResultHit != 1 && SwipeCrosses(HitLine_Hit)) || (ResultOut != 1 && SwipeCrosses(HitLine_Out));
  if (!face) return;
  TooSlowTold = true;
  UIc->SetMesTooSlow();
  if (TooSlowSE >= 0) AdC->SetSE(TooSlowSE);
  world().Log("too slow: a step of " + OneDecimal(lg) + " across her face, " + OneDecimal(HitSpeed) + " counts");
}

void BattleMain::PlayerTurnStep() {
  switch (PlayerStatus) {
    case P_TURN::PLAYER_NOTOUCH: PlayerNoTouchStep(); break;
    case P_TURN::PLAYER_SYIPE: PlayerSyipeStep(); break;
    case P_TURN::PLAYER_ATTACKCHECK: PlayerAttackCheckStep(); break;
    case P_TURN::PLAYER_SUCESS: PlayerSucessStep(); break;
    case P_TURN::PLAYER_CRITICAL: PlayerCriticalStep(); break;
    case P_TURN::PLAYER_MISS: PlayerMissStep(); break;
    case P_TURN::PLAYER_DAMAGE: PlayerDamageStep(); break;
    case P_TURN::PLAYER_AFTERWAIT: PlayerAfterWaitStep(); break;
    case P_TURN::PLAYER_PIYO: PlayerPiyoStep(); break;
    case P_TURN::PLAYER_OUHUKU: PlayerOuhukuStep(); break;
    case P_TURN::PLAYER_PRETODOME: PlayerPreTodomeStep(); break;
    case P_TURN::PLAYER_TODOME: PlayerTodomeStep(); break;
    // Named states that nothing enters.
    case P_TURN::PLAYER_WRONG: break;
    case P_TURN::PLAYER_HEAVYDAMAGE: break;
    case P_TURN::PLAYER_SPECIAL_ATTACK: break;
    case P_TURN::PLAYER_NEXT_TURN: break;
  }
}

void BattleMain::PlayerNoTouchStep() {
  if (Piyori()) {
    // The opponent reels: the capture window runs on the gauge's "RushTurn".
    PlayerStatus = P_TURN::PLAYER_PIYO;
    GageAnime->speed = 0;
    EnemyPiyoSet();
    PlayGauge("RushTurn", 1);
    UIc->SetTextAttackE("ピヨる");
    return;
  }
  if (!world().input().GetMouseButtonDown(0)) return;
  PlayerStatus = P_TURN::PLAYER_SYIPE;
  PlayerSet2Set();
  BeginTouch();
  PlayerLength = 0;
  ResultHit = ResultOut = ResultCritical = 0;
  TooSlowTold = false;
  LastStepSlow = false;
}

void BattleMain::PlayerSyipeStep() {
  // The debug markers show the hit segment as it stood before this frame's update.
  if (Pvc->DebugTextOn && TrailBase) {
    GameObject* parent = gameObject().transform.parent();
    world().Instantiate(TrailBase, HitLine_Hit[0], 0, parent);
    world().Instantiate(TrailBase, HitLine_Hit[1], 0, parent);
  }
  CopySegments();
  SampleTouch();
  if (!world().input().GetMouseButton(0)) PlayerStatus = P_TURN::PLAYER_ATTACKCHECK;
  if (SamePoint(TouchList[0], TouchList[1])) return;
  MeasureSwipe(HitSpeed);
  PlayerLength += lg;
  EmitTrail();
  TellTooSlow();
  if (!SpeedCheck) return;
  // The damage is fixed in the frame the hit segment is crossed.
  if (ResultHit != 1 && SwipeCrosses(HitLine_Hit)) {
    ResultHit = 1;
    PlayerAttackDamage = lg > 100 ? PlayerAttackPower + lg * 0.1f : PlayerAttackPower;
    if (PlayerLength > 200) PlayerAttackDamage += PlayerLength / 40;
  }
  if (ResultCritical != 1 && SwipeCrosses(HitLine_Critical)) ResultCritical = 1;
  if (ResultOut != 1 && SwipeCrosses(HitLine_Out)) ResultOut = 1;
}

// The swipe is over: a landed slap, a weak one, an out one, or one that missed her face.
void BattleMain::PlayerAttackCheckStep() {
  if (ResultHit != 1) {
    UIc->SetTextAttackP("アウトな攻撃");
    if (ResultOut == 1) {
      PlayerStatus = DodgeOrCounter(world(), *UIc, EnemyMissReverse);
      Critical_length = 1.0f;
    } else {
      PlayerSetSet();
      PlayerStatus = P_TURN::PLAYER_NOTOUCH;
    }
    CriticalCount = 0;
    return;
  }
  UIc->SetTextPowP(PlayerAttackDamage);
  ScoreMulti = 1;
  if (PlayerAttackDamage < LowerAttackDamageLimit) {
    CriticalCount = 0;
    UIc->SetTextAttackP("へぼ攻撃");
    PlayerStatus = DodgeOrCounter(world(), *UIc, EnemyEscape);
    Critical_length = 1.0f;
    return;
  }
  if (ResultCritical == 1) {
    ScoreMulti = 1.5f;
    PlayerAttackDamage += PlayerCriticalAdd;
    CriticalCount += 1;
  }
  float r = EnemyHitPoint - PlayerAttackDamage;
  if (r <= 0) {
    // Knock-out: the win plays at once, without the slap animation.
    Score += int(std::trunc(PlayerAttackDamage * ScoreMulti));
    StageStatus = STAGE_STATUS::PLAYER_WIN;
    scr->SetScore(Score);
    ECon->Icon_Change(0);
    return;
  }
  piyo_count += PlayerAttackDamage;
  EnemyHitPoint = r;
  ECon->Icon_Change(EnemyHitPoint);
  UIc->SetTextHpE(EnemyHitPoint);
  PlayerStatus = ResultCritical == 1 ? P_TURN::PLAYER_CRITICAL : P_TURN::PLAYER_SUCESS;
  Score += int(std::trunc(PlayerAttackDamage * ScoreMulti));
  scr->SetScore(Score);
  Critical_length += 0.1f;
}

void BattleMain::PlayerSucessStep() {
  PlayerAttackSet();
  EnemyDamageSet();
  AdC->SetBattleSE(0);
  PlayerStatus = P_TURN::PLAYER_AFTERWAIT;
}

void BattleMain::PlayerCriticalStep() {
  PlayerCriticalSet();
  EnemyCriticalDamageSet();
  AdC->SetBattleSE(2);
  PlayerStatus = P_TURN::PLAYER_AFTERWAIT;
}

void BattleMain::PlayerMissStep() {
  PlayerAttackSet();
  EnemyGurdSet();
  AdC->SetBattleSE(1);
  PlayerStatus = P_TURN::PLAYER_AFTERWAIT;
}

// The opponent's counter-attack.
void BattleMain::PlayerDamageStep() {
  PlayerDamageSet();
  EnemyRevAttackSet();
  AdC->SetBattleSE(3);
  EnemyAttackDamage = EnemyAttackPower;
  UIc->SetTextPowE(EnemyAttackDamage);
  if (TakeEnemyBlow()) PlayerStatus = P_TURN::PLAYER_AFTERWAIT;
}

// The heroine takes `EnemyAttackDamage`. A blow that would take her to 0 or below ends the
// battle (her HP is never stored below 0); false then.
bool BattleMain::TakeEnemyBlow() {
  float r = PlayerHitPoint - EnemyAttackDamage;
  if (r <= 0) {
    StageStatus = STAGE_STATUS::PLAYER_LOSE;
    PCon->Icon_Change(0);
    return false;
  }
  PlayerHitPoint = r;
  PCon->Icon_Change(r);
  UIc->SetTextHpP(r);
  return true;
}

void BattleMain::PlayerAfterWaitStep() {
  if (!PlayerAnimeEnd()) return;
  PlayerSetSet();
  EnemyWaitSet();
  PlayerStatus = P_TURN::PLAYER_NOTOUCH;
}

}  // namespace orv
