#include "engine/headless/null_audio.h"

#include <map>

namespace orv {
namespace {

// The same voice count as the mixer, so running out of voices behaves alike.
constexpr size_t kMaxVoices = 32;

class NullAudio : public AudioBackend {
 public:
  int Play(const AudioClip* clip, bool loop, float) override {
    if (!clip) return -1;
    Reap();
    if (voices_.size() >= kMaxVoices) return -1;
    int id = nextId_;
    nextId_ = nextId_ == kLastId ? 0 : nextId_ + 1;
    voices_[id] = {clip->length(), 0.f, loop};
    return id;
  }
  void Stop(int voice) override { voices_.erase(voice); }
  bool IsPlaying(int voice) const override {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.Playing();
  }
  void PauseAll(bool paused) override { paused_ = paused; }
  // Only lengths matter here.
  bool PlaysSamples() const override { return false; }
  void Advance(float seconds) override {
    if (paused_ || !(seconds > 0)) return;
    for (auto& [id, v] : voices_)
      if (!v.loop) v.elapsed += seconds;
    Reap();
  }

 private:
  struct Voice {
    float length = 0, elapsed = 0;
    bool loop = false;
    bool Playing() const { return loop || elapsed < length; }
  };
  static constexpr int kLastId = 0x7fffffff;

  void Reap() {
    for (auto it = voices_.begin(); it != voices_.end();) it = it->second.Playing() ? std::next(it) : voices_.erase(it);
  }

  std::map<int, Voice> voices_;
  int nextId_ = 0;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudio>(); }

}  // namespace orv
