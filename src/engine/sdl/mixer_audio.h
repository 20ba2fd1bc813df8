#pragma once
// Sound through SDL2_mixer on the machine's audio device.
//
// The device runs mono 16-bit at the synthesiser's rate, so a clip's samples are played
// where they are, never copied: a clip must stay alive and unchanged while a voice plays
// it. Stop() and the backend's destruction release it at once. The engine keeps its
// content (every clip) longer than its audio backend, and replacing a clip's samples
// between plays is fine: the next Play() sees the new buffer. Streamed clips (music) are
// read from their Ogg file as they play, one at a time: starting another replaces it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend.h"

namespace orv {

// The mixer's last stage: every voice is mixed 6 dB down, and this gains the mix back
// up, holding it at -1 dBFS where overlapping sounds would pass it (the gain drops at
// once and recovers with a 45 ms time constant). Returns the gain to carry on with.
float ApplyOutputLimiter(int16_t* samples, size_t count, float gain);

// Null (with the reason in `error`) when no device can be opened; callers then fall back
// to the null backend so the game still runs silently.
std::unique_ptr<AudioBackend> MakeMixerAudioBackend(std::string& error);

// The same mixer with a device that opens later, on a worker, once OpenDevice() is called
// (a window calls it when its first frame is on screen: opening a device, or finding there
// is none, takes 10 to 150 ms that the first frame need not wait for). The engine's
// Advance takes the device on the frame after it is ready. Until then, and for good when
// it will not open (the reason goes to stderr once and the game plays on silently),
// voices are timed on the engine's clock as the null backend's are, under the ids they
// will keep; those still sounding when the device opens start on it then.
class LateMixerAudio : public AudioBackend {
 public:
  // NotAsked: OpenDevice not called yet. None: the device would not open.
  enum class Device { NotAsked, Opening, Open, None };
  virtual void OpenDevice() = 0;
  virtual Device device() const = 0;
};
std::unique_ptr<LateMixerAudio> MakeLateMixerAudioBackend();

}  // namespace orv
