#pragma once
// The message banner: plays its start, rush, win and lose states on the banner's own
// animator. The HUD (UI_Contollor) is the only caller.
#include <vector>

#include "platform/animator.h"
#include "platform/fields.h"

namespace orv {

class MessageContollor : public Component {
 public:
  Animator* anim = nullptr;

  void Awake() override;
  void SetMesStart();       // "Start"
  void SetMesWin();         // "Win"
  void SetMesLose();        // "Lose"
  void SetMesRushStart();   // "RashStart"
  void SetMesRushFinish();  // "RashFinish"
  // Takes the banner's animator afresh: the battle freezes it before our Awake has run.
  void SetMesSpeed(float s);

  static void DeclareFields(Fields<MessageContollor>&) {}
  void CheckAuthoredContent(std::vector<std::string>& problems) const override;

 private:
  void PlayState(const char* state);
};

}  // namespace orv
