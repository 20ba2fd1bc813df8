// Registers the component types of the battle.
#include "platform/fields.h"

namespace orv {

void RegisterBattleComponents() {}

}  // namespace orv
