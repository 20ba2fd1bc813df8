#include "app/fade_controllor.h"

#include <string>

#include "platform/world.h"

namespace orv {

void FadeControllor::Awake() {
  ani = GetComponent<Animator>();
  if (ani) ani->speed = 0;  // rest until the first request
}

void FadeControllor::SetFade(int s) {
  ani = GetComponent<Animator>();
  if (!ani || s < 0 || s >= int(aclip.size()) || !aclip[size_t(s)]) {
    world().Log("SetFade: no fade clip " + std::to_string(s));
    return;
  }
  ani->speed = 4;  // every fade plays at four times its authored speed
  ani->Play(aclip[size_t(s)]->name);
}

bool FadeControllor::GetFadeEnd() const {
  return ani && ani->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f;
}

}  // namespace orv
