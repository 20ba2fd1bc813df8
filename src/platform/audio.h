#pragma once
// Audio sources: one clip slot (music or a looped sound) plus overlapping one-shots.
#include "platform/assets.h"
#include "platform/object.h"

namespace orv {

class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  bool loop = false;
  float volume = 1;

  void Play();
  void Stop();
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
  bool isPlaying() const;
  void OnDestroy() override;

  int oneShots = 0;  // one-shots started on this source
  // Engine side: the backend's voice for the clip slot.
  int voice = -1;
};

}  // namespace orv
