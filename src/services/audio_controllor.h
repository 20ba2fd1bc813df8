#pragma once
// A sound player: a music source (0) and three effect sources (1-3) used in turn, so
// effects overlap instead of cutting each other off.
#include <vector>

#include "platform/audio.h"
#include "platform/fields.h"

namespace orv {

class AudioControllor : public Component {
 public:
  std::vector<const AudioClip*> BGM_Clip;
  std::vector<const AudioClip*> SE_Clip;
  // 0 heroine's slap hits, 1 misses, 2 critical; 3 opponent's hits, 4 misses, 5 critical.
  std::vector<const AudioClip*> BattleSE_Clip = std::vector<const AudioClip*>(6, nullptr);
  std::vector<AudioSource*> AudioS;
  std::vector<AudioSource*> AudioS2;  // declared, not used
  int SeChannel = 1;

  void Start() override;
  void SetBGM(int n, bool lp);
  void StopBGM();
  void SetSE(int n);
  void SetBattleSE(int n);

  static void DeclareFields(Fields<AudioControllor>& f) {
    f.Add("BGM_Clip", &AudioControllor::BGM_Clip).Add("SE_Clip", &AudioControllor::SE_Clip);
    f.Add("BattleSE_Clip", &AudioControllor::BattleSE_Clip);
  }

 private:
  void PlayEffect(const std::vector<const AudioClip*>& list, int n, const char* what);
};

}  // namespace orv
