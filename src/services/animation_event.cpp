#include "services/animation_event.h"

#include "platform/world.h"
#include "services/audio_controllor.h"
#include "services/particl_controllor.h"

namespace orv {

namespace {
// Longer than a string holds in place: made once, as the program starts.
const std::string kParticleControllor = "ParticleControllor";
}  // namespace

void AnimationEvent::Start() {
  if (!AdcObj) {
    world().LogError("AudioContollor\u3000Missing");
    return;
  }
  AdC = AdcObj->GetComponent<AudioControllor>();
  if (GameObject* p = world().Find(kParticleControllor)) PtC = p->GetComponent<ParticlControllor>();
}

// Looked up at every call: the battle assigns the sound player after this started.
AudioControllor* AnimationEvent::Player() {
  AdC = AdcObj ? AdcObj->GetComponent<AudioControllor>() : nullptr;
  return AdC;
}

void AnimationEvent::SetBGMLoop(int bgm_no) {
  if (auto* p = Player()) p->SetBGM(bgm_no, true);
}
void AnimationEvent::SetBGMNoLoop(int bgm_no) {
  if (auto* p = Player()) p->SetBGM(bgm_no, false);
}
void AnimationEvent::SetSE(int se_no) {
  if (auto* p = Player()) p->SetSE(se_no);
}
void AnimationEvent::SetPerticle(int n) {
  if (PtC) PtC->SetParticle(n);
}

bool AnimationEvent::OnAnimationEvent(const std::string& function, int param) {
  if (function == "SetBGMLoop") SetBGMLoop(param);
  else if (function == "SetBGMNoLoop") SetBGMNoLoop(param);
  else if (function == "SetSE") SetSE(param);
  else if (function == "SetPerticle") SetPerticle(param);
  else return false;
  return true;
}

}  // namespace orv
