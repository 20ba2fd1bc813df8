// Registers the component types of the battle.
#include "battle/battle_main.h"
#include "platform/fields.h"

namespace orv {

void RegisterBattleComponents() { RegisterComponent<BattleMain>("BattleMain"); }

}  // namespace orv
