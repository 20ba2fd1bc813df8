#include "battle_view/arroe_trail.h"

#include "platform/world.h"

namespace orv {

void ArroeTrail::Awake() {
  world().Destroy(&gameObject(), kLifetime);
  spr = GetComponent<SpriteRenderer>();
}

void ArroeTrail::Update() {
  // Below zero the sprite simply shows transparent; the object is gone at 3.5 s anyway.
  spr->color = {1, 1, 1, al};
  al -= 0.1f;
}

}  // namespace orv
