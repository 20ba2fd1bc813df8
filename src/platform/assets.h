#pragma once
// Authored content as the game sees it. All assets are owned by the engine's content
// store and live for the whole process; game code holds const pointers.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace orv {

// An object template ("prefab"): instantiate it through World::Instantiate.
struct Template {
  std::string name;
  std::string file;  // content-relative path, for messages
};

// One animated property of one object below the animator's object.
struct AnimationTrack {
  std::string path;      // "" = the animator's own object, "a/b" = child a, then its child b
  std::string property;  // position.x|y, scale.x|y|xy, rotation, alpha, color.r|g|b, active, sprite
  // How a key's value moves on towards the next key's: straight, held until the next
  // key, or along a curve (slow start, slow end, both, or past the target and back).
  enum class Ease : unsigned char { Linear, Step, In, Out, InOut, Overshoot };
  struct Key {
    float time = 0;
    float value = 0;
    std::string text;  // for "sprite" keys
    Ease ease = Ease::Linear;
  };
  std::vector<Key> keys;
};

struct AnimationEventKey {
  float time = 0;
  std::string function;
  int param = 0;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEventKey> events;
};

struct AnimatorState {
  std::string name;
  const AnimationClip* clip = nullptr;
  float speed = 1;
  // Played-through transition: when normalised time passes 1, go to `next` (if set).
  std::string next;
};

// Integer-parameter transition from any state (or from `from` when set).
struct AnimatorTransition {
  std::string from;
  std::string parameter;
  int equals = 0;
  std::string to;
};

struct AnimatorController {
  std::string name;
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  // Each path whose picture a clip switches, with the longest name any of them gives it.
  std::vector<std::pair<std::string, size_t>> spriteRoom;
  const AnimatorState* Find(const std::string& state) const {
    for (auto& s : states)
      if (s.name == state) return &s;
    return nullptr;
  }
};

// A sound: either mono 16-bit PCM at 44.1 kHz made by the synthesiser from content data
// (effects), or an Ogg Vorbis stream on disk that the backend decodes as it plays
// (music): then `samples` stays empty and the length comes from the stream's header,
// so a run without a sound device never decodes it.
struct AudioClip {
  std::string name;
  std::vector<int16_t> samples;
  // The length in samples where none were made: nothing would play them (headless).
  size_t frames = 0;
  int sampleRate = 44100;
  std::string streamFile;     // the Ogg file, for a streamed clip
  double streamSeconds = 0;   // its length
  bool streamed() const { return !streamFile.empty(); }
  float length() const {
    if (streamed()) return float(streamSeconds);
    return sampleRate ? float(samples.empty() ? frames : samples.size()) / float(sampleRate) : 0.f;
  }
};

// A font face: a file and the face index inside a collection (.ttc).
struct FontAsset {
  std::string name;
  std::string file;
  int faceIndex = 0;
};

// Where the game points outside itself, set once by whoever packages it (links.json):
// the inquiry mail's address and the store pages named in the share text. An empty
// value is left out.
struct PublisherLinks {
  std::string inquiryAddress;
  std::string androidStoreLink;
  std::string iosStoreLink;
};

// Why `address` cannot be the inquiry mail's recipient ("" when it can): it must be one
// local part, "@" and a domain, with none of ? & # (they would start new fields of the
// mail URL), no spaces and no control characters. An empty address is allowed.
std::string MailAddressProblem(const std::string& address);

}  // namespace orv
