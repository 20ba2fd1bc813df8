#include "engine/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace orv {
namespace {

constexpr int kChannels = 32;

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A mono 16-bit PCM WAV of the clip. Loading it through Mix_LoadWAV_RW converts it to
// the device's rate and format; a raw chunk would play at the wrong pitch on a 48 kHz device.
std::vector<uint8_t> WavOf(const AudioClip& clip) {
  uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
  uint32_t rate = uint32_t(clip.sampleRate > 0 ? clip.sampleRate : 44100);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);         // PCM
  Put16(out, 1);         // mono
  Put32(out, rate);
  Put32(out, rate * 2);  // bytes per second
  Put16(out, 2);         // block align
  Put16(out, 16);        // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (int16_t s : clip.samples) Put16(out, uint16_t(s));
  return out;
}

class MixerAudio : public AudioBackend {
 public:
  ~MixerAudio() override {
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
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

  Mix_Chunk* Chunk(const AudioClip* clip) {
    if (!clip || clip->samples.empty()) return nullptr;
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    std::vector<uint8_t> wav = WavOf(*clip);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) std::fprintf(stderr, "orvelle: cannot load sound %s: %s\n", clip->name.c_str(), Mix_GetError());
    chunks_[clip] = chunk;  // a failure is remembered too, not retried per play
    return chunk;
  }

  std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
  int generation_[kChannels] = {};
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudioBackend(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("cannot open the sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  return std::make_unique<MixerAudio>();
}

}  // namespace orv
