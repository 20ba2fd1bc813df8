#include "services/fade_controllor.h"

#include <string>

#include "platform/world.h"
#include "services/content_contract.h"

namespace orv {

void FadeControllor::Awake() {
  ani = GetComponent<Animator>();
  if (ani) ani->speed = 0;  // rest until the first request
}

void FadeControllor::SetFade(int s) {
  // A scene asking for a fade is driving the screen again.
  backToTitle_ = false;
  Play(s);
}

void FadeControllor::LateUpdate() {
  // After every Update: the running scene's own answer to a failure comes first, and the
  // way back wins over a press the scene would spend retrying the broken change.
  const int failed = world().FailedSceneChanges();
  if (failed != seenFailures_) {
    seenFailures_ = failed;
    if (world().IsSceneLoaded("TitleScene")) return;
    if (lastCode_ == 1) Play(0);
    backToTitle_ = true;
    return;
  }
  if (backToTitle_ && world().input().GetMouseButtonDown(0)) {
    backToTitle_ = false;
    world().LoadScene("TitleScene");
  }
}

void FadeControllor::Play(int s) {
  ani = GetComponent<Animator>();
  if (!ani || s < 0 || s >= int(aclip.size()) || !aclip[size_t(s)]) {
    world().LogError("SetFade: no fade clip " + std::to_string(s));
    return;
  }
  ani->speed = 4;  // every fade plays at four times its authored speed
  ani->Play(aclip[size_t(s)]->name);
  lastCode_ = s;
}

bool FadeControllor::GetFadeEnd() const {
  return ani && ani->GetCurrentAnimatorStateInfo(0).normalizedTime > 1.0f;
}

void FadeControllor::CheckAuthoredContent(std::vector<std::string>& problems) const {
  // The scenes ask for codes up to 4 (SetFade(4) on the title).
  constexpr size_t kCodes = 5;
  if (aclip.size() < kCodes)
    problems.push_back("aclip: " + std::to_string(aclip.size()) + " entries, fades use " + std::to_string(kCodes));
  const Animator* a = GetComponent<Animator>();
  for (size_t i = 0; i < aclip.size(); ++i) {
    const std::string what = "aclip " + std::to_string(i);
    if (!aclip[i]) problems.push_back(what + ": not set");
    else RequireState(problems, what, a, aclip[i]->name);
  }
}

}  // namespace orv
