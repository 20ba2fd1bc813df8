#pragma once
// The meter's mask and flower. The meter's authored animation drives them through the
// animation event "SetMask" (its int parameter is tm).
#include "platform/fields.h"
#include "platform/object.h"

namespace orv {

class MatorMaskSc : public Component {
 public:
  GameObject* MaskObj = nullptr;
  GameObject* VirlObj = nullptr;

  // Mask at x = 3 tm - 270, flower 150 units to its right; both at y 5.
  void SetMask(float tm);
  bool OnAnimationEvent(const std::string& function, int param) override;

  static void DeclareFields(Fields<MatorMaskSc>& f) {
    f.Add("MaskObj", &MatorMaskSc::MaskObj).Add("VirlObj", &MatorMaskSc::VirlObj);
  }
};

}  // namespace orv
