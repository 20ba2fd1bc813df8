#pragma once
// Holds the sprites of one hit-circle marker for whoever animates them; no behaviour.
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/render.h"

namespace orv {

class HitCircle : public Component {
 public:
  std::vector<SpriteRenderer*> HitCircleObj;

  static void DeclareFields(Fields<HitCircle>& f) { f.Add("HitCircleObj", &HitCircle::HitCircleObj); }
};

}  // namespace orv
