/*
 * Fills the shared per-stage tuning arrays once, then lets a hidden panel change them. Start finds
 * PublicValeSc, copies the fighters' numbers into it while FirstTime is 0, and draws the labels.
 * Update then has two states: closed, where held frames add up until the panel opens, and open,
 * where OpenStep turns the selected button into a Step call and redraws. The kRows table ties a
 * button's tag to its array, step, limits and label, and both Step and DrawLabels walk it. Edits
 * go straight into the shared arrays, so closing the panel has nothing to save.
 */
#include "battle_view/help_sc.h"

#include <cmath>
#include <cstdio>

#include "battle_view/fighter_paramator.h"
#include "platform/world.h"
#include "services/logo_sc.h"
#include "services/public_vale_sc.h"

namespace orv {

namespace {

using Floats = PublicValeSc::StageFloats;
using P = PublicValeSc;

// A bound a step may not pass: none, a fixed value, or the same stage's entry of another
// array (an icon never stands for more HP than the fighter has).
struct Limit {
  enum Kind { kNone, kValue, kEntry } kind = kNone;
  float value = 0;
  Floats P::*entry = nullptr;

  static constexpr Limit None() { return {}; }
  static constexpr Limit At(float v) { return {kValue, v, nullptr}; }
  static constexpr Limit Entry(Floats P::*e) { return {kEntry, 0, e}; }
  // Valid only for kValue and kEntry: with kNone it would go through the null member pointer, so
  // Step tests the kind first.
  float Bound(const PublicValeSc& pv, int stage) const {
    return kind == kValue ? value : (pv.*entry)[size_t(stage)];
  }
};

// The tag must match the button's tag letter for letter, "PlayeHp" included. The label index is
// stored because it departs from the row's position after the gap at 11.
struct Row {
  const char* tag;
  Floats P::*values;  // null: the debug switch
  float step;
  Limit upMax;
  Limit downMin;
  int label;
};

// The panel's rows, top to bottom. Label 11 has no row: the counter threshold
// (EnemyReverse) and the double-attack rate (EnemyDubble) are not edited here.
constexpr Row kRows[] = {
    {"PlayeHp", &P::PlayerHP, 1, Limit::None(), Limit::At(1), 0},
    {"PlayerIconValue", &P::PlayerIconValue, 1, Limit::Entry(&P::PlayerHP), Limit::At(1), 1},
    {"PlayerAttack", &P::PlayerAttackPower, 1, Limit::None(), Limit::None(), 2},
    {"PlayerCriticalAdd", &P::PlayerCriticalAdd, 1, Limit::None(), Limit::None(), 3},
    {"PlayerTurnSpeed", &P::PlayerTurnSpeed, 0.1f, Limit::At(2.0f), Limit::At(0.5f), 4},
    {"EnemyHp", &P::EnemyHP, 1, Limit::None(), Limit::At(1), 5},
    {"EnemyIconValue", &P::EnemyIconValue, 1, Limit::Entry(&P::EnemyHP), Limit::At(1), 6},
    {"EnemyAttack", &P::EnemyAttackPower, 1, Limit::None(), Limit::None(), 7},
    {"EnemyCriticalAdd", &P::EnemyCriticalAdd, 1, Limit::None(), Limit::At(0), 8},
    {"EnemyAttackValue", &P::EnemyAttackValue, 1, Limit::None(), Limit::None(), 9},
    {"EnemyEscape", &P::EnemyEscape, 1, Limit::At(100), Limit::At(0), 10},
    {"EnemyMissRev", &P::EnemyMissReverse, 1, Limit::At(100), Limit::At(0), 12},
    {"EnemyFake", &P::EnemyFake, 1, Limit::At(100), Limit::At(0), 13},
    {"EnemyCritical", &P::EnemyCritical, 1, Limit::At(100), Limit::At(0), 14},
    {"EnemyTurnSpeed", &P::EnemyTurnSpeed, 0.1f, Limit::At(2.0f), Limit::At(0.5f), 15},
    {"DebugMode", nullptr, 0, Limit::None(), Limit::None(), 16},
    {"LimitAttackPower", &P::limitAttackPow, 1, Limit::At(300), Limit::At(1), 17},
    {"PiyoDamage", &P::PiyoDamage, 1, Limit::At(300), Limit::At(1), 18},
};

// Turn speeds move in tenths and show one decimal; every other value shows its whole
// part, truncated toward zero.
std::string Format(float v, bool tenths) {
  char buf[64];
  // Rounding to one decimal hides the float error that repeated 0.1 steps build up.
  if (tenths) std::snprintf(buf, sizeof buf, "%.1f", double(v));
  else std::snprintf(buf, sizeof buf, "%.0f", double(std::trunc(v) + 0.0f));  // + 0 turns -0 into 0
  return buf;
}

}  // namespace

void HelpSc::Start() {
  ls = GetComponent<LogoSc>();
  if (Can) Can->SetActive(false);
  status = TapCount = count = LR_Check = StageNo = EditStage = 0;
  ev = world().eventSystem();
  GameObject* pv = world().Find("PublicValue");
  Pvc = pv ? pv->GetComponent<PublicValeSc>() : nullptr;
  if (!Pvc) {
    world().LogError("HelpSc: no PublicValue; the tuning panel stays closed");
    return;
  }
  // Only the run's first logo scene fills the arrays: later ones keep the edits.
  if (Pvc->FirstTime == 0) {
    FillFromFighters();
    Pvc->FirstTime = 1;
  }
  DrawLabels();
}

// Reads the numbers from temporary copies, destroyed once read. The heroine's values go into all
// five stages alike. Turn speeds (1), limitAttackPow (10) and PiyoDamage (200) are fixed here and
// ignore the fighter's own fields.
void HelpSc::FillFromFighters() {
  if (GameObject* copy = Pl_O ? world().Instantiate(Pl_O) : nullptr) {
    if (auto* pp = copy->GetComponentInChildren<PlayerParamator>()) {
      for (size_t i = 0; i < 5; ++i) {
        Pvc->PlayerHP[i] = pp->Player_HP;
        Pvc->PlayerIconValue[i] = pp->HpIconAv;
        Pvc->PlayerAttackPower[i] = pp->Player_Power;
        Pvc->PlayerCriticalAdd[i] = pp->Player_CriticalAdd;
        Pvc->PlayerTurnSpeed[i] = 1.0f;
        Pvc->limitAttackPow[i] = 10.0f;
        Pvc->PiyoDamage[i] = 200.0f;
      }
    }
    world().Destroy(copy);
  }
  for (size_t i = 0; i < 5; ++i) {
    // A missing template skips only this stage, whose enemy entries keep their earlier values.
    if (i >= En_O.size() || !En_O[i]) {
      world().LogError("HelpSc: no opponent template for stage " + std::to_string(i));
      continue;
    }
    GameObject* copy = world().Instantiate(En_O[i]);
    if (!copy) continue;  // broken content, logged
    if (auto* ep = copy->GetComponentInChildren<EnemyParamator>()) {
      Pvc->EnemyHP[i] = ep->Enemy_MAX_HP;
      Pvc->EnemyIconValue[i] = ep->HpIconAv;
      Pvc->EnemyAttackPower[i] = ep->Enemy_Power;
      Pvc->EnemyCriticalAdd[i] = ep->Enemy_CriticalAdd;
      Pvc->EnemyAttackValue[i] = ep->Enemy_AttackValue;
      Pvc->EnemyEscape[i] = ep->Enemy_Escape;
      Pvc->EnemyReverse[i] = ep->Enemy_ReverseValue;
      Pvc->EnemyMissReverse[i] = ep->Enemy_MissReverseValue;
      Pvc->EnemyFake[i] = ep->Enemy_Fake;
      Pvc->EnemyCritical[i] = ep->Enemy_Critical;
      Pvc->EnemyDubble[i] = ep->Enemy_Double;
      Pvc->EnemyTurnSpeed[i] = 1.0f;
    }
    world().Destroy(copy);
  }
}

void HelpSc::DrawLabels() {
  if (!Pvc) return;
  for (const Row& row : kRows) {
    if (row.label >= int(P_HP_Text.size()) || !P_HP_Text[size_t(row.label)]) continue;
    // A step below 1 marks a row shown in tenths. DebugMode has step 0 too, but its null values
    // pointer is tested first.
    std::string shown = row.values ? Format((Pvc->*row.values)[size_t(StageNo)], row.step < 1)
                                   : (Pvc->DebugOn ? "ON" : "OFF");
    P_HP_Text[size_t(row.label)]->text = shown;
  }
}

bool HelpSc::Step(const std::string& tag, bool up) {
  for (const Row& row : kRows) {
    if (tag != row.tag) continue;
    if (!row.values) {
      // Sets rather than toggles, so a held button that repeats cannot make the switch flicker.
      Pvc->DebugOn = up;
      return true;
    }
    float& v = (Pvc->*row.values)[size_t(StageNo)];
    v += up ? row.step : -row.step;
    // Only the limit in the direction of travel is checked, after the step. With EnemyHP at 500,
    // an up press takes EnemyIconValue from 500 to 501 and then back to 500.
    const Limit& limit = up ? row.upMax : row.downMin;
    if (limit.kind != Limit::kNone) {
      float bound = limit.Bound(*Pvc, StageNo);
      if (up ? v > bound : v < bound) v = bound;
    }
    return true;
  }
  return false;
}

void HelpSc::OpenStep() {
  if (!world().input().GetMouseButton(0)) {
    rep = 0;
    return;
  }
  // Auto-repeat: act on the press's first frame, pause, then act on frame 30 and on.
  if (rep <= 29) {
    // The first frame raises rep to 1 and acts; frames 2 to 29 return early. Frame 30 raises it to
    // 30 and acts, and from then on this block is skipped, so every held frame acts until release
    // sets rep to 0.
    ++rep;
    if (rep >= 2 && rep <= 29) return;
  }
  GameObject* selected = ev ? ev->currentSelectedGameObject() : nullptr;
  if (!selected) return;
  if (selected->name == "Exit") {
    Can->SetActive(false);
    ls->status = 0;
    status = 0;
    DrawLabels();
    return;
  }
  // The object's name gives the direction and its tag the row.
  if (selected->name == "PanelUp") Step(selected->tag, true);
  else if (selected->name == "PanelDown") Step(selected->tag, false);
  DrawLabels();
}

void HelpSc::Update() {
  if (!Pvc) return;
  switch (status) {
    case 0:  // closed: every held frame of the logo scene counts toward opening
      if (world().input().GetMouseButton(0)) {
        // Release does not reset the count, so separate presses add up: two of 100 frames and one
        // more frame open the panel.
        ++TapCount;
        if (TapCount >= kOpenAfterFrames) {
          ls->status = 1;
          Can->SetActive(true);
          status = 1;
          count = 0;
        }
      }
      break;
    case 1:  // open
      OpenStep();
      break;
    default:
      break;
  }
}

}  // namespace orv
