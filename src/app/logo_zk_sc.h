#pragma once
// The publisher's logo: plays once, then loads the title. No fade request and no hold:
// the scene simply moves on when its animation has played through.
#include "platform/animator.h"
#include "platform/object.h"

namespace orv {

class LogoZkSc : public Component {
 public:
  Animator* LogoAnimator = nullptr;  // on the object or one of its children
  int status = 0;                    // 0 waiting, 1 title requested

  void Start() override;
  void Update() override;
};

}  // namespace orv
