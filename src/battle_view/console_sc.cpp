/*
 * Turns hit points into a number of flower icons and animates the difference. Icon_Init stores the
 * HP per icon and starts countdowns, Update reveals icons as they run out, and Icon_Change plays
 * the end state on surplus ones. Icon_Init has to come first, because IconsFor divides by the av
 * it stores.
 */
#include "battle_view/console_sc.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animator.h"
#include "platform/world.h"
#include "services/content_contract.h"

namespace orv {

void ConsoleSc::Awake() {
  IconLength = int(HpIcon.size());
  for (GameObject* icon : HpIcon)
    if (icon) icon->SetActive(false);
  status = 0;
}

// With av 10, HP 30 gives trunc(2.9) + 1 = 3 and HP 31 gives 4. HP 0 would still give trunc(-0.1)
// + 1 = 1, so callers treat zero separately.
int ConsoleSc::IconsFor(float n) const {
  float k = std::trunc((n - 1) / av) + 1;
  // More icons than the console has, or than the countdown table holds, would index
  // past them: show as many as there are and say so.
  int most = std::min(IconLength, kWaitSlots);
  if (!(k > 0)) return 0;  // also NaN from av = 0
  if (k > float(most)) {
    // The min keeps the int conversion defined when a zero av made k infinite.
    world().Log(gameObject().name + ": " + std::to_string(int(std::min(k, 1e9f))) + " icons asked, " +
                std::to_string(most) + " shown");
    return most;
  }
  return int(k);
}

void ConsoleSc::PlayOnIcon(int i, const AnimationClip* clip) {
  GameObject* icon = HpIcon[size_t(i)];
  if (!icon || !clip) return;
  if (Animator* a = icon->GetComponentInChildren<Animator>()) a->Play(clip->name);
}

void ConsoleSc::Icon_Init(float a, float n) {
  if (n == 0) {
    status = 0;
    return;
  }
  av = a;
  IconCount = IconsFor(n);
  // Icon 0 appears on the first Update, icon 1 on the fifth, icon 2 on the ninth.
  for (int i = 0; i < IconCount; ++i) Wait[size_t(i)] = 4 * i + 1;
  status = 1;
}

void ConsoleSc::Update() {
  if (status != 1 || IconCount <= 0) return;
  for (int i = 0; i < IconCount; ++i) {
    int& w = Wait[size_t(i)];
    if (w > 0) --w;
    if (w == 0) {
      // By name: an appear animation already running keeps running.
      if (HpIcon[size_t(i)]) HpIcon[size_t(i)]->SetActive(true);
      PlayOnIcon(i, FlowerStart);
      if (i + 1 == IconCount) status = 0;
    }
  }
}

void ConsoleSc::Icon_Change(float n) {
  if (n != 0) {
    int k = IconsFor(n);
    if (k != IconCount) {
      for (int i = k; i < IconCount; ++i) PlayOnIcon(i, FlowerEnd);
      IconCount = k;
    }
  } else {
    for (int i = 0; i < IconCount; ++i) PlayOnIcon(i, FlowerEnd);
  }
}

void ConsoleSc::CheckAuthoredContent(std::vector<std::string>& problems) const {
  RequireSet(problems, "FlowerStart", FlowerStart);
  RequireSet(problems, "FlowerEnd", FlowerEnd);
  for (size_t i = 0; i < HpIcon.size(); ++i) {
    const std::string what = "HpIcon " + std::to_string(i);
    if (!HpIcon[i]) {
      problems.push_back(what + ": not set");
      continue;
    }
    const Animator* a = HpIcon[i]->GetComponentInChildren<Animator>();
    // An unset clip was already reported above, so it is skipped here.
    for (const AnimationClip* clip : {FlowerStart, FlowerEnd})
      if (clip) RequireState(problems, what + " " + HpIcon[i]->name, a, clip->name);
  }
}

}  // namespace orv
