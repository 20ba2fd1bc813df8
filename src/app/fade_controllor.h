#pragma once
// The full-screen fade on the persistent object "FadeScreen". Code 0 fades in, 1 fades
// out (and holds the covered pose across the scene load), 4 is the opening fade of the
// boot, logo and title scenes.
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
  void SetFade(int s);
  bool GetFadeEnd() const;

  static void DeclareFields(Fields<FadeControllor>& f) { f.Add("aclip", &FadeControllor::aclip); }
};

}  // namespace orv
