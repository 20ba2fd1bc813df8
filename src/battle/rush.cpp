// Dizziness, the capture of a dizzy opponent, the rush of back-and-forth slaps and the
// finishing blow. These are the player-turn states PLAYER_PIYO, PLAYER_OUHUKU,
// PLAYER_PRETODOME and PLAYER_TODOME.
#include <algorithm>
#include <cmath>

#include "battle/battle_main.h"
#include "battle_view/console_sc.h"
#include "battle_view/fighter_paramator.h"
#include "battle_view/line_calculate_sc.h"
#include "battle_view/score_controllor.h"
#include "battle_view/ui_contollor.h"
#include "platform/world.h"
#include "services/audio_controllor.h"
#include "services/public_vale_sc.h"

namespace orv {

namespace {
// A rush slap needs a step of more than this many world units in one frame, the
// finishing blow more than the second, to the left.
constexpr float kRushStep = 40;
constexpr float kFinishingStep = 80;
constexpr float kCaptureRadius = 100;   // world units around the capture button
constexpr float kFinishingPause = 0.5f;  // seconds before the finishing window opens
constexpr float kFinishingWindow = 3.0f;
}  // namespace

bool BattleMain::Piyori() {
  if (piyo_count >= GetPiyoDamage() || CriticalCount >= 3) {
    CriticalCount = 0;
    piyo_count = 0;
    return true;
  }
  return false;
}

float BattleMain::GetPiyoDamage() const {
  const std::vector<float>& table = EnemyPara->Enemy_PiyoDamage;
  size_t band = size_t(EnemyBand());
  // A table shorter than the four bands would read past its end: such an opponent
  // simply never reels from damage in the missing bands.
  return band < table.size() ? table[band] : INFINITY;
}

void BattleMain::PlayerPiyoStep() {
  Lsc->CariculateVector(Critical_length);
  float h = float(world().screen().height()) / 1080.f;
  Vec3 q = UIc->TapButtonSet(Lsc->CaputurePosition * h);
  if (!world().input().GetMouseButtonDown(0)) return;
  Dpos = PointerWorld();
  float dx = q.x - Dpos.x, dy = q.y - Dpos.y;
  if (std::sqrt(dx * dx + dy * dy) >= kCaptureRadius) return;
  PlayerStatus = P_TURN::PLAYER_OUHUKU;
  PlayGauge("RushTurn", 1);
  PlayerCaputureSet();
  EnemyCaputureSet();
  PlayerRStatus = PlayerRush_Status::P_RUSH_NOTOUCH;
  Ohhuku_Vec = 1;
  piyo_flg = true;
  UIc->SetMesRushStart();
  UIc->TapButtonESet();
  BG_Ani->Play("BG_rushOn");
}

void BattleMain::PlayerOuhukuStep() {
  if (PlayerTurnAnimeEndCheck()) {
    if (EnemyHitPoint <= 0) {
      PlayerStatus = P_TURN::PLAYER_PRETODOME;
      ECon->Icon_Change(1);  // one flower stays for the finishing blow
      UIc->SetMesRushFinish();
      GageAnime->speed = 0;
      BG_Ani->Play("BG_rushWait");
      WaitTime = 0;
      PlayerRushEndSet();
      EnemyRushEndSet();
      PlayerRStatus = PlayerRush_Status::P_RUSH_NOTOUCH;
    } else {
      // The rush used up the turn: the gauge jumps to its end and the opponent's turn
      // begins next frame.
      HandTurnToOpponentAfterRush();
    }
  } else if (PlayerRStatus == PlayerRush_Status::P_RUSH_SWIPE) {
    // Once the rush's first press has happened the pointer is followed whether or not
    // a finger is down.
    CopySegments();
    SampleTouch();
    if (SamePoint(TouchList[0], TouchList[1])) return;
    MeasureSwipe(HitSpeed);
    EmitTrail();
    float d = TouchList[0].x - TouchList[1].x;
    if (Ohhuku_Vec > 0) {
      if (d < -kRushStep) {
        Ohhuku_Vec = -1;
        BintaOk = 1;
      } else {
        BintaOk = 0;
      }
    } else {
      if (d > kRushStep) {
        Ohhuku_Vec = 1;
        BintaOk = 2;
      } else {
        BintaOk = 0;
      }
    }
  } else if (world().input().GetMouseButtonDown(0)) {
    PlayerRStatus = PlayerRush_Status::P_RUSH_SWIPE;
    PlayerSet2Set();
    BeginTouch();
  }

  if (BintaOk == 1 || BintaOk == 2) {
    if (BintaOk == 2) {
      PlayerRushLSet();
      EnemyRushLSet();
    } else {
      PlayerRushRSet();
      EnemyRushRSet();
    }
    AdC->SetBattleSE(2);
    BintaOk = 0;
    // Rush slaps never knock out by themselves: the gauge decides.
    float binta = PlayerPara->Binta_Power;
    EnemyHitPoint = std::max(EnemyHitPoint - binta, 0.f);
    Score += int(std::trunc(2 * binta));
    scr->SetScore(Score);
    ECon->Icon_Change(EnemyHitPoint);
    UIc->SetTextHpE(EnemyHitPoint);
  }
}

void BattleMain::PlayerPreTodomeStep() {
  WaitTime += world().time().deltaTime;
  if (WaitTime >= kFinishingPause) {
    PlayerStatus = P_TURN::PLAYER_TODOME;
    WaitTime = 0;
  }
}

// The gauge jumps to its end, both fighters stand ready and the rush background goes:
// the opponent's turn begins next frame.
void BattleMain::HandTurnToOpponentAfterRush() {
  GageAnime->Play("PlayerTurn", 0, 1.0f);
  GageAnime->speed = PlayerTurnSpeed;
  PlayerSetSet();
  EnemyWaitSet();
  PlayerStatus = P_TURN::PLAYER_NOTOUCH;
  BG_Ani->Play("BG_rushOff");
  piyo_flg = false;
}

void BattleMain::PlayerTodomeStep() {
  WaitTime += world().time().deltaTime;
  if (WaitTime > kFinishingWindow) {
    // Missed: the opponent stays at 0 HP and takes its turn; the next landed slap wins.
    HandTurnToOpponentAfterRush();
    RushEnd_Flg = false;
    return;
  }
  if (PlayerRStatus == PlayerRush_Status::P_RUSH_SWIPE) {
    CopySegments();
    SampleTouch();
    if (SamePoint(TouchList[0], TouchList[1])) return;
    MeasureSwipe(HitSpeed);
    EmitTrail();
    if (TouchList[0].x - TouchList[1].x < -kFinishingStep) {
      StageStatus = STAGE_STATUS::PLAYER_WIN_RUSH;
      Score += int(std::trunc(4 * PlayerPara->Binta_Power));
      scr->SetScore(Score);
      ECon->Icon_Change(0);
      EraseTrail();
      BG_Ani->Play("BG_rushOff");
    }
  } else if (world().input().GetMouseButtonDown(0)) {
    PlayerRStatus = PlayerRush_Status::P_RUSH_SWIPE;
    PlayerSet2Set();
    BeginTouch();
  }
}

}  // namespace orv
