#pragma once
// Places three copies of a hit-circle template at fixed spots when it is created.
#include <array>

#include "platform/assets.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"

namespace orv {

class AttackLine : public Component {
 public:
  const Template* HitCircleObj = nullptr;
  std::array<Vec3, 3> HitCirclePosition{};
  std::array<GameObject*, 3> HitCircleInstance{};  // the placed copies (no parent)

  void Awake() override;

  static void DeclareFields(Fields<AttackLine>& f) { f.Add("HitCircleObj", &AttackLine::HitCircleObj); }
};

}  // namespace orv
