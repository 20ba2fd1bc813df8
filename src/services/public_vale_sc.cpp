/*
 * Clears the run's shared state when the component starts, using one list of pointers to the
 * per-stage arrays so the reset covers them all.
 */
#include "services/public_vale_sc.h"

namespace orv {

PublicValeSc::PublicValeSc() { DebugStage.fill(false); }

// The pointers refer to this object's own members, so they are valid only while it lives.
std::array<PublicValeSc::StageFloats*, 19> PublicValeSc::TuningArrays() {
  return {&PlayerHP,       &PlayerIconValue,  &PlayerAttackPower, &PlayerCriticalAdd, &PlayerTurnSpeed,
          &EnemyHP,        &EnemyIconValue,   &EnemyAttackPower,  &EnemyCriticalAdd,  &EnemyAttackValue,
          &EnemyEscape,    &EnemyReverse,     &EnemyMissReverse,  &EnemyFake,         &EnemyCritical,
          &EnemyDubble,    &EnemyTurnSpeed,   &limitAttackPow,    &PiyoDamage};
}

void PublicValeSc::Start() {
  // Values typed into the editor are discarded: a run starts from zeros until the
  // tuning screen fills the arrays.
  for (StageFloats* a : TuningArrays()) a->assign(5, 0.f);
  // DemoNo, AppLanguage and DebugTextOn are left alone: StartUp::Awake has already set them, and
  // clearing them here would undo the boot's choices.
  StageCount = 0;
  Win_Character = 0;
  FirstTime = 0;
  Score = 0;
  DebugStage.fill(false);
}

void PublicValeSc::DeclareFields(Fields<PublicValeSc>& f) {
  f.Add("StageCount", &PublicValeSc::StageCount).Add("DemoNo", &PublicValeSc::DemoNo);
  f.Add("Score", &PublicValeSc::Score).Add("AppLanguage", &PublicValeSc::AppLanguage);
  f.Add("DebugTextOn", &PublicValeSc::DebugTextOn).Add("ScenarioCount", &PublicValeSc::ScenarioCount);
}

}  // namespace orv
