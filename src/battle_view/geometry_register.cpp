// Registers the component types of the fighters' parameters, the swipe geometry, trails and markers.
#include "battle_view/arroe_trail.h"
#include "battle_view/arrow_line_sc.h"
#include "battle_view/attack_line.h"
#include "battle_view/create_mesh.h"
#include "battle_view/fighter_paramator.h"
#include "battle_view/hit_circle.h"
#include "battle_view/line_calculate_sc.h"
#include "battle_view/line_trail_sc.h"
#include "platform/fields.h"

namespace orv {

// Each type is registered under a string equal to its class name, odd spelling included. The
// string is separate from the C++ name, so renaming a class alone leaves its registered name
// unchanged. PlayerParamator and EnemyParamator share one header, the other seven have one each.
void RegisterBattleGeometryComponents() {
  RegisterComponent<PlayerParamator>("PlayerParamator");
  RegisterComponent<EnemyParamator>("EnemyParamator");
  RegisterComponent<LineCalculateSc>("LineCalculateSc");
  RegisterComponent<LineTrailSc>("LineTrailSc");
  RegisterComponent<ArroeTrail>("ArroeTrail");
  RegisterComponent<ArrowLineSc>("ArrowLineSc");
  RegisterComponent<AttackLine>("AttackLine");
  RegisterComponent<HitCircle>("HitCircle");
  RegisterComponent<CreateMesh>("CreateMesh");
}

}  // namespace orv
