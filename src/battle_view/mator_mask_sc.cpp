/*
 * Slides mask and flower together from one meter value: tm 50 puts them at x -120 and 30.
 */
#include "battle_view/mator_mask_sc.h"

namespace orv {

void MatorMaskSc::SetMask(float tm) {
  MaskObj->transform.localPosition = {3 * tm - 270, 5, 0};
  VirlObj->transform.localPosition = {3 * tm - 120, 5, 0};
}

bool MatorMaskSc::OnAnimationEvent(const std::string& function, int param) {
  if (function != "SetMask") return false;
  SetMask(float(param));
  return true;
}

}  // namespace orv
