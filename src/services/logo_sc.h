#pragma once
// The logo scene "LogoScene": plays the logo once, then loads the title. The tuning
// panel on the same object holds it back by setting `status` to 1 while it is open.
#include "platform/animator.h"
#include "platform/object.h"

namespace orv {

class FadeControllor;

class LogoSc : public Component {
 public:
  Animator* LogoAnimator = nullptr;  // on the object or one of its children
  int status = 0;                    // 0 waiting for the logo, 1 title requested or held
  FadeControllor* Fdc = nullptr;

  void Start() override;
  void Update() override;
};

}  // namespace orv
