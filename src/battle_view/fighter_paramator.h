#pragma once
// Per-fighter tuning and animation tables. Plain data authored on each fighter object;
// the battle copies the numbers at stage set-up and plays entries of the tables.
//
// Units: HP, power and damage in hit points; chances in percent (0..100), tested against a
// draw from [0, 100]; turn speeds are playback multipliers of the turn gauge (1 = authored).
#include <array>
#include <vector>

#include "battle_view/animation_base.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/services.h"

namespace orv {

using AnimationList = std::vector<AnimationBase>;

class PlayerParamator : public Component {
 public:
  float Player_HP = 500;          // HP at the start of every battle
  float HpIconAv = 100;           // HP per flower icon on her console
  float Player_Power = 100;       // base damage of a slap that hits
  float Player_CriticalAdd = 10;  // extra damage of a critical slap
  std::vector<float> WaitHp{100, 75, 50, 25};  // HP-band percentages; entries 0..2 are read
  float Binta_Power = 10;         // damage of one rush slap
  float AttackLowLimit = 10;      // below this a hitting slap is a weak slap
  float PlayerTurnSpeed = 1;      // playback speed of the gauge's "PlayerTurn"

  // Animation table. Lists need: Wait_A_n 4 (one per HP band), Set_A_n 1, Attack_A_n 1,
  // RushL_A_n 3, RushR_A_n 3 (a rush slap picks one of entries 0..2).
  AnimationBase Start_A_n;
  AnimationList Wait_A_n;
  AnimationList Set_A_n;
  AnimationList Attack_A_n;
  AnimationBase SetC_A_n;
  AnimationBase Critical_A_n;
  AnimationBase Damage_A_n;
  AnimationBase DamageC_A_n;
  AnimationBase Guard_A_n;
  AnimationBase Piyo_A_n;
  AnimationBase Capture_A_n;
  AnimationBase Set2_A_n;
  AnimationList RushL_A_n;
  AnimationList RushR_A_n;
  AnimationBase Win_A_n;
  AnimationBase Dead_A_n;
  AnimationBase RushEnd_A_n;
  AnimationBase Miss_A_n;
  AnimationBase SetEnd_A_n;
  AnimationBase AttackEnd_A_n;
  AnimationBase WinRush_A_n;

  static void DeclareFields(Fields<PlayerParamator>& f);
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;
};

class EnemyParamator : public Component {
 public:
  float Enemy_MAX_HP = 500;           // starting HP and the reference maximum of its HP bands
  float HpIconAv = 100;               // HP per flower icon on its console
  float Enemy_Power = 100;            // normal and double attacks, counter-attacks
  float Enemy_CriticalAdd = 10;       // added to Enemy_Power for a critical attack
  float Enemy_AttackValue = 30;       // chance per waiting frame that an attack starts (r < value)
  float Enemy_Escape = 20;            // chance to dodge after a weak slap (r <= value)
  float Enemy_ReverseValue = 0;       // unused by the battle
  float Enemy_MissReverseValue = 0;   // chance to dodge after an out slap (r <= value)
  std::vector<float> Enemy_PiyoDamage{30, 30, 30, 30};  // dizziness threshold per HP band
  float Enemy_PiyoTime = 0;           // unused by the battle
  float Enemy_Fake = 0;               // chance that a starting attack is a feint (r < value)
  float Enemy_Critical = 0;           // ... else a critical attack (r < value)
  float Enemy_Double = 0;             // ... else a double attack (r < value)
  std::vector<float> WaitHp{100, 75, 50, 25};  // HP-band percentages; entries 0..2 are read
  float EnemtTurnSpeed = 1;           // playback speed of the gauge's "EnemyTurn"

  // Animation table. Lists need: Wait_A_n 4, Set_A_n 1, Attack_A_n 1 (the same length as
  // Set_A_n to follow the wind-up's pick), RushL_A_n 1, RushR_A_n 1, Attack_Double1_n 1.
  AnimationBase Start_A_n;
  AnimationList Wait_A_n;
  AnimationList Set_A_n;
  AnimationList Attack_A_n;
  AnimationBase SetC_A_n;
  AnimationBase Critical_A_n;
  AnimationBase Damage_A_n;
  AnimationBase DamageC_A_n;
  AnimationBase Guard_A_n;
  AnimationBase Piyo_A_n;
  AnimationBase Capture_A_n;
  AnimationBase Set2_A_n;
  AnimationList RushL_A_n;
  AnimationList RushR_A_n;
  AnimationBase PreSet_A_n;
  AnimationBase Win_A_n;
  AnimationBase Dead_A_n;
  AnimationBase RushEnd_A_n;
  AnimationBase Fake_A_n;
  AnimationList Attack_Double1_n;
  AnimationList Attack_Double2_n;
  AnimationBase Miss_A_n;
  AnimationBase SetEnd_A_n;
  AnimationBase AttackEnd_A_n;
  AnimationBase TodomeLose_A_n;

  static void DeclareFields(Fields<EnemyParamator>& f);
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;
};

// HP band 0..3 of a fighter at HP `hp` against the reference maximum `maxHp`: the first
// of WaitHp[0], [1], [2] (percent of maxHp) that hp is at or below gives band 3, 2, 1;
// none gives 0. A threshold the list lacks never holds.
int HpBand(float hp, float maxHp, const std::vector<float>& waitHp);

// Which of the three damage-face slots show in an HP band: band b > 0 shows only slot
// b - 1 (slot 0 = the entry's face2), band 0 none.
std::array<bool, 3> DamageFaceSlots(int band);

// Entry index from a draw x in [0, n]: truncated toward zero, a draw of exactly n picks
// n - 1. Never negative.
int PickEntryIndex(float x, int n);
// Draws x from [0, n] on `r` and picks with PickEntryIndex.
int RandomEntryIndex(Random& r, int n);

}  // namespace orv
