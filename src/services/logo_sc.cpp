#include "services/logo_sc.h"

#include "platform/world.h"
#include "services/fade_controllor.h"
#include "services/start_up.h"

namespace orv {

void LogoSc::Start() {
  LogoAnimator = GetComponentInChildren<Animator>();
  status = 0;
  Fdc = StartUp::FSc->GetComponent<FadeControllor>();
  Fdc->SetFade(4);
}

void LogoSc::Update() {
  switch (status) {
    case 0:
      // Also catches up at once when the tuning panel releases a logo that has ended.
      if (LogoAnimator && LogoAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f) {
        LogoAnimator->speed = 0;  // hold the last frame through the scene change
        world().LoadScene("TitleScene");
        status = 1;
      }
      break;
    default:  // 1: on the way to the title, or held by the tuning panel
      break;
  }
}

}  // namespace orv
