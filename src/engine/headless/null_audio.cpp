#include "engine/headless/null_audio.h"

#include <array>

namespace orv {
namespace {

// The same voice count as the mixer, so running out of voices behaves alike.
constexpr size_t kMaxVoices = 32;

// Voices live in a fixed set of places, the playing ones first, so a sound played in a
// frame allocates nothing and a frame walks only the voices that play.
class NullAudio : public AudioBackend {
 public:
  int Play(const AudioClip* clip, bool loop, float) override {
    if (!clip) return -1;
    Reap();
    if (count_ >= kMaxVoices) return -1;
    int id = nextId_;
    nextId_ = nextId_ == kLastId ? 0 : nextId_ + 1;
    // Once the ids have come round, a voice still holding this one gives it up.
    Voice* place = Find(id);
    if (!place) place = &voices_[count_++];
    *place = {id, clip->length(), 0.f, loop};
    return id;
  }
  void Stop(int voice) override {
    if (Voice* v = Find(voice)) Remove(size_t(v - voices_.data()));
  }
  bool IsPlaying(int voice) const override {
    for (size_t i = 0; i < count_; ++i)
      if (voices_[i].id == voice) return voices_[i].Playing();
    return false;
  }
  void PauseAll(bool paused) override { paused_ = paused; }
  // Only lengths matter here.
  bool PlaysSamples() const override { return false; }
  void Advance(float seconds) override {
    if (paused_ || !(seconds > 0)) return;
    for (size_t i = 0; i < count_; ++i)
      if (!voices_[i].loop) voices_[i].elapsed += seconds;
    Reap();
  }

 private:
  struct Voice {
    int id = -1;
    float length = 0, elapsed = 0;
    bool loop = false;
    bool Playing() const { return loop || elapsed < length; }
  };
  static constexpr int kLastId = 0x7fffffff;

  Voice* Find(int id) {
    for (size_t i = 0; i < count_; ++i)
      if (voices_[i].id == id) return &voices_[i];
    return nullptr;
  }
  // The last playing voice takes the freed place.
  void Remove(size_t i) { voices_[i] = voices_[--count_]; }
  void Reap() {
    for (size_t i = 0; i < count_;) {
      if (voices_[i].Playing()) ++i;
      else Remove(i);
    }
  }

  std::array<Voice, kMaxVoices> voices_{};
  size_t count_ = 0;  // voices_[0, count_) play
  int nextId_ = 0;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudio>(); }

}  // namespace orv
