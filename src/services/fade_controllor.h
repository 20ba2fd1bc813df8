#pragma once
// The full-screen fade on the persistent object "FadeScreen". Code 0 fades in, 1 fades
// out (and holds the covered pose across the scene load), 4 is the opening fade of the
// boot, logo and title scenes.
//
// It also brings play back after a scene change that met broken content (logged by the
// world): a screen covered for the change fades back in, and the next press goes to the
// title. The title answers such a failure itself and is left alone.
#include <vector>

#include "platform/animator.h"
#include "platform/fields.h"

namespace orv {

class FadeControllor : public Component {
 public:
  Animator* ani = nullptr;
  std::vector<const AnimationClip*> aclip;  // entry s names the state played for code s

  void Awake() override;
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;
  void LateUpdate() override;
  void SetFade(int s);
  bool GetFadeEnd() const;
  // True from a failed scene change until a press or the next fade request.
  bool BackToTitleArmed() const { return backToTitle_; }

  static void DeclareFields(Fields<FadeControllor>& f) { f.Add("aclip", &FadeControllor::aclip); }

 private:
  void Play(int s);
  int lastCode_ = -1;
  int seenFailures_ = 0;
  bool backToTitle_ = false;
};

}  // namespace orv
