/*
 * Copies the effect template chosen by a bounds-checked index and schedules the copy's removal.
 */
#include "services/particl_controllor.h"

#include <string>

#include "platform/world.h"

namespace orv {

void ParticlControllor::SetParticle(int n) {
  if (n < 0 || n >= int(Ps.size())) {
    world().LogError("SetParticle: no effect " + std::to_string(n));
    return;
  }
  GameObject* copy = world().Instantiate(Ps[size_t(n)]);
  if (!copy) return;
  auto* ps = copy->GetComponent<ParticleSystem>();
  // A copy with no ParticleSystem found on it goes after one second.
  world().Destroy(copy, ps ? ps->main.duration : 1.f);
}

}  // namespace orv
