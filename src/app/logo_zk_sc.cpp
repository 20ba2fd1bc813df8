/*
 * Polls the logo's animation each frame and requests the title once it has played past its end;
 * status 1 stops a second request.
 */
#include "app/logo_zk_sc.h"

#include "platform/world.h"

namespace orv {

void LogoZkSc::Start() {
  LogoAnimator = GetComponentInChildren<Animator>();
  status = 0;
}

void LogoZkSc::Update() {
  switch (status) {
    case 0:
      if (LogoAnimator && LogoAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f) {
        world().LoadScene("TitleScene");
        status = 1;
      }
      break;
    default:  // 1: on the way to the title
      break;
  }
}

}  // namespace orv
