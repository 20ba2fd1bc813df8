#include "engine/headless/null_audio.h"

#include <array>

namespace orv {
namespace {

// The same voice count as the mixer, so running out of voices behaves alike.
constexpr size_t kMaxVoices = 32;

// Voices live in a fixed set of places, so a sound played in a frame allocates nothing.
class NullAudio : public AudioBackend {
 public:
  int Play(const AudioClip* clip, bool loop, float) override {
    if (!clip) return -1;
    Reap();
    Voice* place = nullptr;
    size_t used = 0;
    for (Voice& v : voices_) {
      if (v.id < 0) {
        if (!place) place = &v;
      } else {
        ++used;
      }
    }
    if (used >= kMaxVoices) return -1;
    int id = nextId_;
    nextId_ = nextId_ == kLastId ? 0 : nextId_ + 1;
    // Once the ids have come round, a voice still holding this one gives it up.
    if (Voice* same = Find(id)) place = same;
    *place = {id, clip->length(), 0.f, loop};
    return id;
  }
  void Stop(int voice) override {
    if (Voice* v = Find(voice)) v->id = -1;
  }
  bool IsPlaying(int voice) const override {
    for (const Voice& v : voices_)
      if (voice >= 0 && v.id == voice) return v.Playing();
    return false;
  }
  void PauseAll(bool paused) override { paused_ = paused; }
  // Only lengths matter here.
  bool PlaysSamples() const override { return false; }
  void Advance(float seconds) override {
    if (paused_ || !(seconds > 0)) return;
    for (Voice& v : voices_)
      if (v.id >= 0 && !v.loop) v.elapsed += seconds;
    Reap();
  }

 private:
  struct Voice {
    int id = -1;  // -1: a free place
    float length = 0, elapsed = 0;
    bool loop = false;
    bool Playing() const { return loop || elapsed < length; }
  };
  static constexpr int kLastId = 0x7fffffff;

  Voice* Find(int id) {
    if (id < 0) return nullptr;
    for (Voice& v : voices_)
      if (v.id == id) return &v;
    return nullptr;
  }
  void Reap() {
    for (Voice& v : voices_)
      if (v.id >= 0 && !v.Playing()) v.id = -1;
  }

  std::array<Voice, kMaxVoices> voices_{};
  int nextId_ = 0;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudio>(); }

}  // namespace orv
