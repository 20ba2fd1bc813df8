#pragma once
// Hooks that animation clips call by name: music, effects and particles for the object
// they animate. `AdcObj` says whose sound player plays them.
#include <string>

#include "platform/fields.h"
#include "platform/object.h"

namespace orv {

class AudioControllor;
class ParticlControllor;

class AnimationEvent : public Component {
 public:
  AudioControllor* AdC = nullptr;
  ParticlControllor* PtC = nullptr;
  GameObject* AdcObj = nullptr;

  void Start() override;
  void SetBGMLoop(int bgm_no);
  void SetBGMNoLoop(int bgm_no);
  void SetSE(int se_no);
  void SetPerticle(int n);
  bool OnAnimationEvent(const std::string& function, int param) override;

  static void DeclareFields(Fields<AnimationEvent>& f) { f.Add("AdcObj", &AnimationEvent::AdcObj); }

 private:
  AudioControllor* Player();
};

}  // namespace orv
