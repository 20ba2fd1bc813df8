// Registers the component types of the battle HUD, the score and the result screen.
#include "platform/fields.h"

namespace orv {

void RegisterBattleHudComponents() {}

}  // namespace orv
