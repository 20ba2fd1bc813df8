#include "engine/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "engine/core/synth.h"

namespace orv {
namespace {

constexpr int kChannels = 32;
constexpr int kBufferFrames = 1024;  // 23 ms at 44.1 kHz

class MixerAudio : public AudioBackend {
 public:
  ~MixerAudio() override {
    Mix_HaltChannel(-1);
    for (auto& [clip, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int Play(const AudioClip* clip, bool loop, float volume) override {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return -1;
    for (int ch = 0; ch < kChannels; ++ch) {
      if (Mix_Playing(ch)) continue;  // also true while paused
      // Volume first: set after the start, the first few milliseconds would play loud.
      Mix_Volume(ch, int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
      if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return -1;
      if (paused_) Mix_Pause(ch);
      generation_[ch] = (generation_[ch] + 1) % kMaxGeneration;
      return generation_[ch] * kChannels + ch;
    }
    return -1;  // every channel busy
  }

  // Halting takes the mixer's lock, so once this returns no channel reads the clip.
  void Stop(int voice) override {
    if (Owns(voice)) Mix_HaltChannel(voice % kChannels);
  }

  bool IsPlaying(int voice) const override { return Owns(voice) && Mix_Playing(voice % kChannels); }

  void PauseAll(bool paused) override {
    paused_ = paused;
    if (paused)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  }

 private:
  static constexpr int kMaxGeneration = 0x7fffffff / kChannels;

  // A voice id names its channel and the start that used it, so an id kept after its
  // sound ended never reaches a newer sound on the same channel.
  bool Owns(int voice) const { return voice >= 0 && generation_[voice % kChannels] == voice / kChannels; }

  // What a chunk was made from. A clip whose samples were replaced since gets a new
  // chunk; freeing the old one also halts any channel still on it.
  struct Entry {
    Mix_Chunk* chunk = nullptr;  // null: the clip could not be played, said once
    const int16_t* samples = nullptr;
    size_t count = 0;
    int rate = 0;
  };

  // A chunk is only a view of the clip's own samples: the device runs in the clip's
  // format, so nothing is converted or copied.
  Mix_Chunk* Chunk(const AudioClip* clip) {
    if (!clip || clip->samples.empty()) return nullptr;
    Entry& entry = chunks_[clip];
    if (entry.samples == clip->samples.data() && entry.count == clip->samples.size() && entry.rate == clip->sampleRate)
      return entry.chunk;
    Mix_FreeChunk(entry.chunk);
    entry = {nullptr, clip->samples.data(), clip->samples.size(), clip->sampleRate};
    // Played at the device's rate, any other rate would come out at the wrong pitch.
    if (clip->sampleRate != kSynthSampleRate) {
      std::fprintf(stderr, "orvelle: cannot play sound %s: its rate is not %d Hz\n", clip->name.c_str(),
                   kSynthSampleRate);
      return nullptr;
    }
    // The mixer only reads it: channel effects, were any registered, work on a copy.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples.data()));
    entry.chunk = Mix_QuickLoad_RAW(bytes, Uint32(clip->samples.size() * sizeof(int16_t)));
    if (!entry.chunk) std::fprintf(stderr, "orvelle: cannot play sound %s: %s\n", clip->name.c_str(), Mix_GetError());
    return entry.chunk;
  }

  std::unordered_map<const AudioClip*, Entry> chunks_;
  int generation_[kChannels] = {};
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudioBackend(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  // No changes allowed: when the hardware wants another rate or stereo, SDL converts
  // the mixed stream on its side, and the mixer keeps our format.
  if (Mix_OpenAudioDevice(kSynthSampleRate, AUDIO_S16SYS, 1, kBufferFrames, nullptr, 0) != 0) {
    error = std::string("cannot open the sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || rate != kSynthSampleRate || format != AUDIO_S16SYS ||
      channels != 1) {
    error = "the sound device would not run mono 16-bit at 44.1 kHz";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  return std::make_unique<MixerAudio>();
}

}  // namespace orv
