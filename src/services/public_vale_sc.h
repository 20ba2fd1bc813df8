#pragma once
// The run's state, carried from scene to scene on the persistent object "PublicValue".
// Every scene reads and writes these fields directly; nothing here is ever saved.
#include <array>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"

namespace orv {

class PublicValeSc : public Component {
 public:
  using StageFloats = std::vector<float>;  // indexed by stage 0..4

  int StageCount = 0;       // current stage, 0..4
  int Win_Character = 0;    // 0 the heroine won; k >= 1 opponent k-1
  StageFloats PlayerHP, PlayerIconValue, PlayerAttackPower, PlayerCriticalAdd, PlayerTurnSpeed;
  StageFloats EnemyHP, EnemyIconValue, EnemyAttackPower, EnemyCriticalAdd, EnemyAttackValue, EnemyEscape,
      EnemyReverse, EnemyMissReverse, EnemyFake, EnemyCritical, EnemyDubble, EnemyTurnSpeed;
  StageFloats limitAttackPow, PiyoDamage;
  int FirstTime = 0;        // 1 once the tuning screen has filled the arrays
  bool DebugOn = false;
  int DemoNo = 0;           // 0 story before, 1 after a win, 2 continue, 3 tea break
  int ScenarioCount = 0;    // carries nothing
  GameObject* ScenarioObject = nullptr;
  int Score = 0;
  std::array<bool, 5> DebugStage{};  // carries nothing
  int AppLanguage = 1;      // a LanguageNo value 0..5
  bool DebugTextOn = false;

  PublicValeSc();
  void Start() override;
  // The 19 per-stage tuning arrays, in declaration order (the tuning screen walks them).
  std::array<StageFloats*, 19> TuningArrays();

  static void DeclareFields(Fields<PublicValeSc>& f);
};

}  // namespace orv
