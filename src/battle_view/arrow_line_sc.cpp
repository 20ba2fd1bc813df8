/*
 * Sets the sprite's alpha to zero, which needs a SpriteRenderer here.
 */
#include "battle_view/arrow_line_sc.h"

#include "platform/render.h"

namespace orv {

void ArrowLineSc::Awake() { GetComponent<SpriteRenderer>()->color = {1, 1, 1, 0}; }

}  // namespace orv
