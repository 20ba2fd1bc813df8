/*
 * Plays music on the object's first audio source and effects on sources 1 to 3 in rotation. SetSE
 * and SetBattleSE differ only in the clip list they hand to PlayEffect. SetBGM fetches the source
 * list itself, so it works before Start has run.
 */
#include "services/audio_controllor.h"

#include <string>

#include "platform/world.h"

namespace orv {

void AudioControllor::Start() {
  gameObject().GetComponents(AudioS);
  SeChannel = 1;
}

void AudioControllor::SetBGM(int n, bool lp) {
  gameObject().GetComponents(AudioS);
  if (AudioS.empty() || n < 0 || n >= int(BGM_Clip.size())) {
    world().LogError("SetBGM: no music " + std::to_string(n) + " on " + gameObject().name);
    return;
  }
  AudioSource* music = AudioS[0];
  music->loop = lp;
  music->clip = BGM_Clip[size_t(n)];
  music->Play();
}

void AudioControllor::StopBGM() {
  if (!AudioS.empty()) AudioS[0]->Stop();
}

void AudioControllor::PlayEffect(const std::vector<const AudioClip*>& list, int n, const char* what) {
  if (AudioS.empty()) Start();  // called before this component started
  // A refused request returns before the channel moves, so the next effect tries the same source.
  if (int(AudioS.size()) <= SeChannel || n < 0 || n >= int(list.size())) {
    world().Log(std::string(what) + ": no effect " + std::to_string(n) + " on " + gameObject().name);
    return;
  }
  AudioS[size_t(SeChannel)]->PlayOneShot(list[size_t(n)]);
  // From 3, 3 + 1 > 3 goes back to 1, which keeps effects off the music source.
  SeChannel = SeChannel + 1 > 3 ? 1 : SeChannel + 1;
}

void AudioControllor::SetSE(int n) { PlayEffect(SE_Clip, n, "SetSE"); }

void AudioControllor::SetBattleSE(int n) { PlayEffect(BattleSE_Clip, n, "SetBattleSE"); }

}  // namespace orv
