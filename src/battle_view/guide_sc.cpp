/*
 * Destroys the whole object carrying this component, not just the component.
 */
#include "battle_view/guide_sc.h"

#include "platform/world.h"

namespace orv {

void GuideSc::Awake() { world().Destroy(&gameObject()); }

}  // namespace orv
