/*
 * Fills the three positions in Awake, replacing earlier values, then keeps each copy's pointer
 * under the same index.
 */
#include "battle_view/attack_line.h"

#include "platform/world.h"

namespace orv {

void AttackLine::Awake() {
  HitCirclePosition = {Vec3{-500, 0, -20}, Vec3{0, -100, -20}, Vec3{500, -300, -20}};
  for (size_t i = 0; i < HitCircleInstance.size(); ++i)
    HitCircleInstance[i] = world().Instantiate(HitCircleObj, HitCirclePosition[i], 0.f);
}

}  // namespace orv
