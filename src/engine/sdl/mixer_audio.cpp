#include "engine/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <unordered_map>

#include "engine/core/synth.h"

namespace orv {
namespace {

constexpr int kChannels = 32;
constexpr int kBufferFrames = 1024;  // 23 ms at 44.1 kHz

// Every voice is mixed 6 dB down and the mix brought back up by the output limiter
// after it (PostMix): overlapping slaps over the music may then sum past full scale
// inside the mixer without clipping.
constexpr int kMixVolume = MIX_MAX_VOLUME / 2;
constexpr float kOutputCeiling = 0.891f * 32767.0f;  // -1 dBFS
constexpr float kLimiterRelease = 0.9995f;         // per sample: recovers with a 45 ms time constant

bool OpenMixerDevice(std::string& error);

class MixerAudio : public LateMixerAudio {
 public:
  explicit MixerAudio(bool deviceOpen) : state_(deviceOpen ? Device::Open : Device::NotAsked) {
    if (deviceOpen) Mix_SetPostMix(&MixerAudio::PostMix, this);
  }

  // Each of these takes the mixer's lock: once they return, the audio thread reads none
  // of our clips, the music file or this object again, and only mixes silence.
  ~MixerAudio() override {
    if (opener_.joinable()) opener_.join();
    if (state_ == Device::Opening && opened_) state_ = Device::Open;  // open, but nothing played on it yet
    if (state_ != Device::Open) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    Mix_HaltChannel(-1);
    for (auto& [clip, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    // Closing joins the audio thread, which wakes once per buffer it plays (tens of ms). At
    // process exit the kernel drops the device (an ALSA file, a sound server's socket)
    // without that wait, and nothing queued is lost: everything is halted above.
    if (leaveToExit_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void LeaveToProcessExit() override { leaveToExit_ = true; }

  Device device() const override { return state_; }

  // Once: the device opens on a worker, and Advance (every frame) takes it on when ready.
  void OpenDevice() override {
    if (state_ != Device::NotAsked) return;
    state_ = Device::Opening;
    auto open = [this] {
      opened_ = OpenMixerDevice(openError_);
      openDone_.store(true, std::memory_order_release);
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    open();  // a page without threads opens it here (a Web Audio context: quick)
#else
    opener_ = std::thread(open);
#endif
  }

  int Play(const AudioClip* clip, bool loop, float volume) override {
    TakeDeviceWhenOpen();
    if (state_ != Device::Open) return Wait(clip, loop, volume);
    int slot = -1;
    if (clip && clip->streamed()) {
      if (StartStream(clip, loop, volume)) slot = kMusicSlot;
    } else if (Mix_Chunk* chunk = Chunk(clip)) {
      for (int ch = 0; ch < kChannels && slot < 0; ++ch) {
        if (Mix_Playing(ch)) continue;  // also true while paused
        if (!StartChannel(ch, chunk, loop, volume)) return -1;
        slot = ch;
      }
    }
    return slot < 0 ? -1 : NewVoice(slot);  // -1: every channel busy, or nothing to play
  }

  // Halting takes the mixer's lock, so once this returns no channel reads the clip.
  void Stop(int voice) override {
    if (!Owns(voice)) return;
    const int slot = voice % kSlots;
    if (waiting_[slot].clip) waiting_[slot] = {};
    else if (state_ != Device::Open) return;
    else if (slot == kMusicSlot) Mix_HaltMusic();
    else Mix_HaltChannel(slot);
  }

  bool IsPlaying(int voice) const override {
    if (!Owns(voice)) return false;
    const int slot = voice % kSlots;
    if (waiting_[slot].clip) return waiting_[slot].Playing();
    if (state_ != Device::Open) return false;
    return slot == kMusicSlot ? Mix_PlayingMusic() != 0 : Mix_Playing(slot) != 0;
  }

  void PauseAll(bool paused) override {
    paused_ = paused;
    if (state_ != Device::Open) return;
    if (paused) {
      Mix_Pause(-1);
      Mix_PauseMusic();
    } else {
      Mix_Resume(-1);
      Mix_ResumeMusic();
    }
  }

  // Voices without a device run on the engine's clock, as the null backend's do.
  void Advance(float seconds) override {
    TakeDeviceWhenOpen();
    if (paused_ || !(seconds > 0)) return;
    for (Waiting& w : waiting_)
      if (w.clip && !w.loop) {
        w.elapsed += seconds;
        if (!w.Playing()) w = {};
      }
  }

 private:
  // Slots 0..kChannels-1 are the mixer's channels; the last one is the music stream.
  static constexpr int kMusicSlot = kChannels;
  static constexpr int kSlots = kChannels + 1;
  static constexpr int kMaxGeneration = 0x7fffffff / kSlots;

  static int MixVolume(float volume) { return int(std::lround(std::clamp(volume, 0.f, 1.f) * kMixVolume)); }

  // A voice id names its slot and the start that used it, so an id kept after its
  // sound ended never reaches a newer sound on the same slot.
  bool Owns(int voice) const { return voice >= 0 && generation_[voice % kSlots] == voice / kSlots; }

  int NewVoice(int slot) {
    generation_[slot] = (generation_[slot] + 1) % kMaxGeneration;
    return generation_[slot] * kSlots + slot;
  }

  bool StartChannel(int ch, Mix_Chunk* chunk, bool loop, float volume) {
    // Volume first: set after the start, the first few milliseconds would play loud.
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return false;
    if (paused_) Mix_Pause(ch);
    return true;
  }

  // Music streams from its file: SDL2_mixer decodes it in small blocks on the audio
  // thread, so only the piece that plays is in memory. A new piece replaces the old.
  bool StartStream(const AudioClip* clip, bool loop, float volume) {
    if (musicClip_ != clip) {
      Mix_HaltMusic();
      if (music_) Mix_FreeMusic(music_);
      musicClip_ = clip;
      music_ = Mix_LoadMUS(clip->streamFile.c_str());
      if (!music_) std::fprintf(stderr, "orvelle: cannot play music %s: %s\n", clip->name.c_str(), Mix_GetError());
    }
    if (!music_) return false;
    Mix_VolumeMusic(MixVolume(volume));
    // Looping plays the stream's LOOPSTART..LOOPSTART+LOOPLENGTH part again and again
    // after its first pass; played once, it runs to its end.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) < 0) {
      std::fprintf(stderr, "orvelle: cannot play music %s: %s\n", clip->name.c_str(), Mix_GetError());
      return false;
    }
    if (paused_) Mix_PauseMusic();
    return true;
  }

  // A voice asked for while there is no device: it holds its slot, and its id, as a
  // playing one would. Music takes the music slot from the piece before.
  int Wait(const AudioClip* clip, bool loop, float volume) {
    if (!clip) return -1;
    int slot = kMusicSlot;
    if (!clip->streamed()) {
      slot = -1;
      for (int ch = 0; ch < kChannels && slot < 0; ++ch)
        if (!waiting_[ch].Playing()) slot = ch;
      if (slot < 0) return -1;  // every channel busy
    }
    waiting_[slot] = {clip, loop, volume, 0};
    return NewVoice(slot);
  }

  // The opened device takes on the waiting voices still sounding, from their start and
  // under their ids; a device that will not open leaves them, and every later voice, to
  // the engine's clock.
  void TakeDeviceWhenOpen() {
    if (state_ != Device::Opening || !openDone_.load(std::memory_order_acquire)) return;
    if (opener_.joinable()) opener_.join();  // a page without threads opened it in place
    if (!opened_) {
      state_ = Device::None;
      std::fprintf(stderr, "orvelle: no sound (%s); playing on silently\n", openError_.c_str());
      return;
    }
    state_ = Device::Open;
    Mix_SetPostMix(&MixerAudio::PostMix, this);
    for (int slot = 0; slot < kSlots; ++slot) {
      Waiting w = waiting_[slot];
      waiting_[slot] = {};
      if (!w.clip) continue;
      if (slot == kMusicSlot) StartStream(w.clip, w.loop, w.volume);
      else if (Mix_Chunk* chunk = Chunk(w.clip)) StartChannel(slot, chunk, w.loop, w.volume);
    }
  }

  // Audio thread, after every channel and the music are mixed: gain back the 6 dB of
  // headroom, and where that would pass the ceiling take the gain down at once and let it
  // recover smoothly. Nothing reaches full scale.
  static void PostMix(void* self, Uint8* stream, int len) {
    auto* audio = static_cast<MixerAudio*>(self);
    audio->limiterGain_ =
        ApplyOutputLimiter(reinterpret_cast<int16_t*>(stream), size_t(len) / sizeof(int16_t), audio->limiterGain_);
  }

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

  struct Waiting {
    const AudioClip* clip = nullptr;  // null: the slot is free
    bool loop = false;
    float volume = 0;
    float elapsed = 0;  // engine time since it started, pauses left out
    bool Playing() const { return clip && (loop || elapsed < clip->length()); }
  };

  Device state_;
  std::thread opener_;
  std::atomic<bool> openDone_{false};
  bool opened_ = false;    // written by the opener before openDone_
  std::string openError_;  // likewise
  Waiting waiting_[kSlots];
  std::unordered_map<const AudioClip*, Entry> chunks_;
  const AudioClip* musicClip_ = nullptr;
  Mix_Music* music_ = nullptr;
  int generation_[kSlots] = {};
  bool paused_ = false;
  bool leaveToExit_ = false;
  float limiterGain_ = 1;  // audio thread only
};

}  // namespace

float ApplyOutputLimiter(int16_t* samples, size_t count, float gain) {
  for (size_t i = 0; i < count; ++i) {
    const float x = 2.0f * float(samples[i]);
    gain = std::min(1.0f, 1.0f - (1.0f - gain) * kLimiterRelease);
    if (std::abs(x) * gain > kOutputCeiling) gain = kOutputCeiling / std::abs(x);
    samples[i] = int16_t(std::lround(x * gain));
  }
  return gain;
}

namespace {

// The device in our format, and the mixer's channels and decoders; false with the reason
// otherwise, everything opened closed again.
bool OpenMixerDevice(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  // No changes allowed: when the hardware wants another rate or stereo, SDL converts
  // the mixed stream on its side, and the mixer keeps our format.
  if (Mix_OpenAudioDevice(kSynthSampleRate, AUDIO_S16SYS, 1, kBufferFrames, nullptr, 0) != 0) {
    error = std::string("cannot open the sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || rate != kSynthSampleRate || format != AUDIO_S16SYS ||
      channels != 1) {
    error = "the sound device would not run mono 16-bit at 44.1 kHz";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  Mix_Init(MIX_INIT_OGG);  // the music's decoder, loaded once rather than at the first piece
  return true;
}

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudioBackend(std::string& error) {
  if (!OpenMixerDevice(error)) return nullptr;
  return std::make_unique<MixerAudio>(true);
}

std::unique_ptr<LateMixerAudio> MakeLateMixerAudioBackend() { return std::make_unique<MixerAudio>(false); }

}  // namespace orv
