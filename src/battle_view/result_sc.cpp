/*
 * Shows who won and then leaves for the logo scene. Start picks the clip and line for the stored
 * winner, and Update steps status from 0 to 3: fade-in over, tap, fade-out over, load requested.
 */
#include "battle_view/result_sc.h"

#include "platform/world.h"
#include "services/content_contract.h"
#include "services/fade_controllor.h"
#include "services/public_vale_sc.h"

namespace orv {

void Result_sc::Start() {
  Fdc = world().Find("FadeScreen")->GetComponent<FadeControllor>();
  Pvc = world().Find("PublicValue")->GetComponent<PublicValeSc>();
  int k = Pvc->Win_Character;
  const AnimationClip* clip = nullptr;
  const std::string* line = nullptr;
  if (k == 0) {
    clip = P_Win;
    line = &P_str;
  } else if (k >= 1 && size_t(k) <= E_Win.size() && size_t(k) <= E_str.size()) {
    // Winner 2 takes entry 1 of both lists. The test above bounds k by both sizes, so the picture
    // and the line come from the same opponent.
    clip = E_Win[size_t(k - 1)];
    line = &E_str[size_t(k - 1)];
  } else {
    // Only the battle writes the winner, and only 0; anything else is a content slip.
    world().LogError("Result_sc: no result for winner " + std::to_string(k));
  }
  if (clip && ani) ani->Play(clip->name);
  if (line && txt) txt->text = *line;
  status = 0;
}

void Result_sc::Update() {
  switch (status) {
    case 0:
      if (Fdc->GetFadeEnd()) status = 1;
      break;
    case 1:
      // Taps are read only in this state, so one made during the fade-in is ignored.
      if (world().input().GetMouseButtonDown(0)) {
        status = 2;
        Fdc->SetFade(1);
      }
      break;
    case 2:
      if (Fdc->GetFadeEnd()) {
        world().LoadScene("LogoScene");
        status = 3;  // asked once: a load that fails is logged once, not every frame
      }
      break;
    default:
      break;
  }
}

void Result_sc::CheckAuthoredContent(std::vector<std::string>& problems) const {
  if (!P_Win) problems.push_back("P_Win: not set");
  else RequireState(problems, "P_Win", ani, P_Win->name);
  for (size_t i = 0; i < E_Win.size(); ++i)
    if (E_Win[i]) RequireState(problems, "E_Win " + std::to_string(i), ani, E_Win[i]->name);
}

}  // namespace orv
