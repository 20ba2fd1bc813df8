#pragma once
// What the synthesiser's three parts share: the note document (synth_notes.cpp) parses
// into a Clip of instruments and voices, the voices and filters (synth_voices.cpp) mix it,
// and synth.cpp sets its loudness and limits its peaks. Private to those three files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/synth.h"

namespace orv::synth {

using Json = nlohmann::json;

// std::bit_cast, which libc++ 13 (the browser build's) lacks; the compilers' builtin is
// what it is made of.
template <class To, class From>
constexpr To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}

constexpr int kRate = kSynthSampleRate;
// Envelopes, pitch and filter sweeps are recomputed every block and interpolated
// inside it; 64 samples (1.5 ms) is well below what the ear can follow.
constexpr int kBlock = 64;
static_assert(kBlock % 4 == 0 && kBlock <= 64, "filters work in fours; jump masks are 64 bits");
// Envelopes count as finished below -60 dB.
constexpr double kSilent = 1e-3;
// Bounds that keep a broken file from asking for hours of audio or millions of notes.
constexpr double kMaxSeconds = 600;
constexpr size_t kMaxVoices = 200000;
// Instruments have a handful of layers; a fixed bound keeps notes off the heap.
constexpr size_t kMaxLayers = 8;

struct SynthError {
  std::string path;
  std::string what;
};

[[noreturn]] inline void Fail(const std::string& path, const std::string& what) {
  throw SynthError{path, what};
}

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// A value that glides from `from` to `to` over `time` seconds, linear in log-frequency.
struct Ramp {
  bool on = false;
  double from = 0, to = 0, time = 0;
  double At(double t) const {
    if (time <= 0 || t >= time) return to;
    return from * std::pow(to / from, t / time);
  }
  bool Moving() const { return on && time > 0 && from != to; }
};

struct Filter {
  Ramp lowpass, highpass;
  int poles = 1;
  bool On() const { return lowpass.on || highpass.on; }
};

struct Layer {
  bool hasWave = false;
  Wave wave = Wave::Sine;
  double duty = 0.5;
  double attack = 0.005, decay = 0, sustain = 1, release = 0.05;
  double sweepSemitones = 0, sweepTime = 0;
  double vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;
  Filter filter;  // this layer's own filter
  double gain = 1, transpose = 0, detune = 0, freq = 0;
  bool Pitched() const { return wave != Wave::Noise && freq <= 0; }
  bool SameModulation(const Layer& o) const {
    return sweepSemitones == o.sweepSemitones && sweepTime == o.sweepTime &&
           vibratoRate == o.vibratoRate && vibratoDepth == o.vibratoDepth &&
           vibratoDelay == o.vibratoDelay;
  }
};

struct Instrument {
  std::vector<Layer> layers;
  // Filter fields written next to "layers" filter the layers' sum, which costs one
  // filter per note (or per track, see MixNotes) instead of one per oscillator.
  Filter filter;
};

// One pitch of one note, ready to render.
struct Voice {
  const Instrument* inst = nullptr;
  int64_t start = 0;  // sample
  int64_t gate = 1;   // samples until release
  double midi = -1;   // < 0 for "x"
  float amp = 1;
  uint64_t seed = 1;
};

inline int64_t Samples(double seconds) { return int64_t(std::llround(seconds * kRate)); }

// An upper bound on how long a layer is audible, in samples.
inline int64_t LayerLength(const Layer& l, int64_t gate) {
  int64_t length = gate + Samples(l.release) + 1;
  if (l.sustain <= kSilent) length = std::min(length, Samples(l.attack) + Samples(l.decay) + 1);
  return std::max<int64_t>(length, 1);
}

inline int64_t VoiceLength(const Voice& v) {
  int64_t length = 1;
  for (const Layer& l : v.inst->layers) length = std::max(length, LayerLength(l, v.gate));
  return length;
}

// Noise seeds: the clip's seed hashed with where the note sits (track, note,
// repetition, chord tone, layer), so a note's noise does not depend on render order.
inline uint64_t HashCombine(uint64_t h, uint64_t v) {  // splitmix64 finaliser
  uint64_t x = h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

struct Clip {
  bool tempo = false;
  double unit = 1;     // seconds per time unit (a beat, or a second)
  double length = -1;  // in time units; < 0 = until the last note has died away
  bool loop = false;
  double gain = 1;
  bool hasLevel = false;
  double level = 0;  // dBFS
  uint32_t seed = 0x5EED;
  std::vector<Instrument> instruments;  // stable storage the voices point into
  std::vector<Voice> voices;
  struct Track {
    const Instrument* inst = nullptr;
    size_t begin = 0, end = 0;  // its voices
  };
  std::vector<Track> tracks;
};

// Reads a clip document; throws SynthError naming the JSON path.
Clip ParseClip(const Json& doc);

// Mixes every voice of `clip` into `mix`, which holds the clip's length in samples.
void MixNotes(const Clip& clip, std::vector<float>& mix);

}  // namespace orv::synth
