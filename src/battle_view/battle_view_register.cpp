// Registers the component types of the fighters' parameters, swipe geometry, trails,
// HUD and score.
#include "platform/fields.h"

namespace orv {

void RegisterBattleGeometryComponents();
void RegisterBattleHudComponents();

void RegisterBattleViewComponents() {
  RegisterBattleGeometryComponents();
  RegisterBattleHudComponents();
}

}  // namespace orv
