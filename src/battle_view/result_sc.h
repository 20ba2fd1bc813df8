#pragma once
// The result screen: the winner of the last battle's picture and line; a tap fades out
// and returns to the logo scene.
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/ui.h"

namespace orv {

class FadeControllor;
class PublicValeSc;

class Result_sc : public Component {
 public:
  Animator* ani = nullptr;
  Text* txt = nullptr;
  const AnimationClip* P_Win = nullptr;       // played when the heroine won
  std::vector<const AnimationClip*> E_Win;    // entry k - 1 when opponent k won
  std::string P_str;
  std::vector<std::string> E_str;
  PublicValeSc* Pvc = nullptr;
  FadeControllor* Fdc = nullptr;
  int status = 0;  // 0 waiting for the fade, 1 waiting for a tap, 2 leaving

  void Start() override;
  void Update() override;
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;

  static void DeclareFields(Fields<Result_sc>& f) {
    f.Add("ani", &Result_sc::ani).Add("txt", &Result_sc::txt).Add("P_Win", &Result_sc::P_Win);
    f.Add("E_Win", &Result_sc::E_Win).Add("P_str", &Result_sc::P_str).Add("E_str", &Result_sc::E_str);
  }
};

}  // namespace orv
