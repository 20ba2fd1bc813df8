#include "services/fade_sc.h"

#include <algorithm>

#include "platform/world.h"

namespace orv {

void FadeSc::Awake() {
  spr = GetComponent<SpriteRenderer>();
  zoom = transform().localScale;
  col = spr ? spr->color : Color{};
  world().Destroy(&gameObject(), 0.6f);
}

void FadeSc::Update() {
  // Per frame, not per second: the effect is authored frame by frame.
  zoom.x += 60;
  zoom.y += 60;
  col.a = std::max(0.f, col.a - 0.07f);
  transform().localScale = zoom;
  if (spr) spr->color = col;
}

}  // namespace orv
