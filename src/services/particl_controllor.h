#pragma once
// Plays one-off particle effects by index, on the persistent object
// "ParticleControllor". Each effect is a template whose copy plays once and is removed
// after its particle system's duration.
#include <vector>

#include "platform/fields.h"
#include "platform/particles.h"

namespace orv {

class ParticlControllor : public Component {
 public:
  std::vector<const Template*> Ps;

  void SetParticle(int n);

  static void DeclareFields(Fields<ParticlControllor>& f) { f.Add("Ps", &ParticlControllor::Ps); }
};

}  // namespace orv
