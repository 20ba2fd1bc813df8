#include "engine/core/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <vector>

namespace orv {

namespace {

using Json = nlohmann::json;

constexpr int kRate = 44100;
// Pitch and filter sweeps are recomputed every block; 32 samples (0.7 ms) is far
// below what the ear can follow, and the increments are interpolated inside it.
constexpr int kBlock = 32;
// Envelopes count as finished below -60 dB.
constexpr double kSilent = 1e-3;
constexpr double kLn1000 = 6.907755278982137;  // decay and release reach -60 dB on time
constexpr double kLevelWindow = 0.4;            // seconds, for the loudness measure
constexpr double kMaxLimiting = 0.5;            // at most 6 dB of peak limiting
constexpr double kLimiterAttack = 0.0015;       // seconds of look-ahead
constexpr double kLimiterRelease = 0.08;
constexpr double kEndFade = 0.003;  // one-shots cut at a fixed length fade out, no click

struct SynthError {
  std::string path;
  std::string what;
};

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw SynthError{path, what};
}

std::string Join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}
std::string Index(const std::string& path, size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

std::string Short(const Json& v) {
  std::string s = v.dump();
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

std::string Fmt(double v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

void CheckKeys(const Json& obj, const std::string& path,
               std::initializer_list<std::string_view> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      Fail(Join(path, it.key()), "unknown key");
  }
}

const Json& Object(const Json& v, const std::string& path) {
  if (!v.is_object()) Fail(path, "expected an object, found " + Short(v));
  return v;
}

double Number(const Json& v, const std::string& path, double lo, double hi) {
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
      v.get<double>() > hi)
    Fail(path, "expected a number from " + Fmt(lo) + " to " + Fmt(hi) + ", found " + Short(v));
  return v.get<double>();
}

// Reads obj[key] into `value` when present.
void Field(const Json& obj, const std::string& path, const char* key, double& value, double lo,
           double hi) {
  auto it = obj.find(key);
  if (it != obj.end()) value = Number(*it, Join(path, key), lo, hi);
}

double Positive(const Json& v, const std::string& path, double hi) {
  double x = Number(v, path, 0, hi);
  if (x <= 0) Fail(path, "expected a number above 0, found " + Short(v));
  return x;
}

// ---- instruments -------------------------------------------------------------------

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

struct Layer {
  bool hasWave = false;
  Wave wave = Wave::Sine;
  double duty = 0.5;
  double attack = 0.005, decay = 0, sustain = 1, release = 0.05;
  double sweepSemitones = 0, sweepTime = 0;
  double vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;
  Ramp lowpass, highpass;
  int poles = 1;
  double gain = 1, transpose = 0, detune = 0, freq = 0;
  bool Pitched() const { return wave != Wave::Noise && freq <= 0; }
};

struct Instrument {
  std::vector<Layer> layers;
};

void ParseRamp(const Json& obj, const std::string& path, const char* key, Ramp& ramp) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  std::string p = Join(path, key);
  ramp.on = true;
  if (it->is_number()) {
    ramp.from = ramp.to = Number(*it, p, 20, 20000);
    ramp.time = 0;
    return;
  }
  if (!it->is_object()) Fail(p, "expected Hz or {\"from\", \"to\", \"time\"}, found " + Short(*it));
  CheckKeys(*it, p, {"from", "to", "time"});
  if (!it->contains("from") || !it->contains("to") || !it->contains("time"))
    Fail(p, "expected {\"from\": Hz, \"to\": Hz, \"time\": seconds}");
  ramp.from = Number((*it)["from"], Join(p, "from"), 20, 20000);
  ramp.to = Number((*it)["to"], Join(p, "to"), 20, 20000);
  ramp.time = Number((*it)["time"], Join(p, "time"), 0, 60);
}

// Applies the fields present in `obj` on top of `layer`.
void ParseLayerFields(const Json& obj, const std::string& path, Layer& layer) {
  if (auto it = obj.find("wave"); it != obj.end()) {
    static const std::map<std::string, Wave, std::less<>> kWaves = {
        {"sine", Wave::Sine},         {"square", Wave::Square}, {"saw", Wave::Saw},
        {"triangle", Wave::Triangle}, {"noise", Wave::Noise}};
    auto w = it->is_string() ? kWaves.find(it->get<std::string>()) : kWaves.end();
    if (w == kWaves.end())
      Fail(Join(path, "wave"),
           "expected \"sine\", \"square\", \"saw\", \"triangle\" or \"noise\", found " + Short(*it));
    layer.wave = w->second;
    layer.hasWave = true;
  }
  Field(obj, path, "duty", layer.duty, 0.01, 0.99);
  Field(obj, path, "attack", layer.attack, 0, 30);
  Field(obj, path, "decay", layer.decay, 0, 30);
  Field(obj, path, "sustain", layer.sustain, 0, 1);
  Field(obj, path, "release", layer.release, 0, 30);
  Field(obj, path, "gain", layer.gain, 0, 8);
  Field(obj, path, "transpose", layer.transpose, -48, 48);
  Field(obj, path, "detune", layer.detune, -100, 100);
  if (obj.contains("freq")) layer.freq = Number(obj["freq"], Join(path, "freq"), 20, 20000);
  if (auto it = obj.find("sweep"); it != obj.end()) {
    std::string p = Join(path, "sweep");
    Object(*it, p);
    CheckKeys(*it, p, {"semitones", "time"});
    if (!it->contains("semitones") || !it->contains("time"))
      Fail(p, "expected {\"semitones\": offset at the start, \"time\": seconds}");
    layer.sweepSemitones = Number((*it)["semitones"], Join(p, "semitones"), -96, 96);
    layer.sweepTime = Positive((*it)["time"], Join(p, "time"), 60);
  }
  if (auto it = obj.find("vibrato"); it != obj.end()) {
    std::string p = Join(path, "vibrato");
    Object(*it, p);
    CheckKeys(*it, p, {"rate", "depth", "delay"});
    if (!it->contains("rate") || !it->contains("depth"))
      Fail(p, "expected {\"rate\": Hz, \"depth\": semitones, \"delay\"?: seconds}");
    layer.vibratoRate = Number((*it)["rate"], Join(p, "rate"), 0, 40);
    layer.vibratoDepth = Number((*it)["depth"], Join(p, "depth"), 0, 24);
    Field(*it, p, "delay", layer.vibratoDelay, 0, 30);
  }
  ParseRamp(obj, path, "lowpass", layer.lowpass);
  ParseRamp(obj, path, "highpass", layer.highpass);
  if (auto it = obj.find("slope"); it != obj.end()) {
    if (!it->is_number_integer() || (it->get<int>() != 6 && it->get<int>() != 12))
      Fail(Join(path, "slope"), "expected 6 or 12 (dB per octave), found " + Short(*it));
    layer.poles = it->get<int>() / 6;
  }
}

Instrument ParseInstrument(const Json& v, const std::string& path) {
  Object(v, path);
  Instrument inst;
  Layer base;
  auto layers = v.find("layers");
  if (layers == v.end()) {
    CheckKeys(v, path,
              {"wave", "duty", "attack", "decay", "sustain", "release", "sweep", "vibrato",
               "lowpass", "highpass", "slope", "gain", "transpose", "detune", "freq"});
    ParseLayerFields(v, path, base);
    if (!base.hasWave) Fail(Join(path, "wave"), "missing (every instrument needs a wave)");
    inst.layers.push_back(base);
    return inst;
  }
  CheckKeys(v, path,
            {"wave", "duty", "attack", "decay", "sustain", "release", "sweep", "vibrato",
             "lowpass", "highpass", "slope", "gain", "transpose", "detune", "freq", "layers"});
  ParseLayerFields(v, path, base);
  // The outer gain scales the whole instrument, not each layer's own gain setting.
  double outerGain = base.gain;
  base.gain = 1;
  std::string lp = Join(path, "layers");
  if (!layers->is_array() || layers->empty()) Fail(lp, "expected a non-empty array of layers");
  for (size_t i = 0; i < layers->size(); ++i) {
    const Json& lj = Object((*layers)[i], Index(lp, i));
    CheckKeys(lj, Index(lp, i),
              {"wave", "duty", "attack", "decay", "sustain", "release", "sweep", "vibrato",
               "lowpass", "highpass", "slope", "gain", "transpose", "detune", "freq"});
    Layer layer = base;
    ParseLayerFields(lj, Index(lp, i), layer);
    if (!layer.hasWave) Fail(Join(Index(lp, i), "wave"), "missing (every layer needs a wave)");
    layer.gain *= outerGain;
    inst.layers.push_back(layer);
  }
  return inst;
}

// ---- notes and voices --------------------------------------------------------------

// One oscillator layer of one note, ready to render.
struct Voice {
  const Layer* layer = nullptr;
  int64_t start = 0;  // sample
  int64_t gate = 1;   // samples until release
  double hz = 0;      // 0 for noise
  double amp = 1;
  uint32_t seed = 1;
};

int64_t EnvelopeSamples(double seconds) { return int64_t(std::llround(seconds * kRate)); }

// An upper bound on how long a voice is audible, in samples.
int64_t VoiceLength(const Voice& v) {
  const Layer& l = *v.layer;
  int64_t length = v.gate + EnvelopeSamples(l.release) + 1;
  if (l.sustain <= kSilent)
    length = std::min(length, EnvelopeSamples(l.attack) + EnvelopeSamples(l.decay) + 1);
  return std::max<int64_t>(length, 1);
}

uint32_t Mix32(uint64_t x) {  // splitmix64 finaliser
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  uint32_t r = uint32_t(x ^ (x >> 32));
  return r ? r : 0x6D2B79F5u;
}

// Parses a pitch cell: a name, a chord of names, a MIDI number, or "x" (empty result).
std::vector<double> ParsePitch(const Json& v, const std::string& path) {
  std::vector<double> out;
  if (v.is_number_integer()) {
    int m = v.get<int>();
    if (m < 0 || m > 127) Fail(path, "expected a MIDI note from 0 to 127, found " + Short(v));
    out.push_back(m);
    return out;
  }
  if (!v.is_string()) Fail(path, "expected a note name, MIDI number or \"x\", found " + Short(v));
  const std::string& s = v.get_ref<const std::string&>();
  if (s == "x") return out;
  std::istringstream words(s);
  std::string word;
  while (words >> word) {
    auto m = ParseNoteName(word);
    if (!m) Fail(path, "not a note name: \"" + word + "\" (expected e.g. \"C4\", \"F#3\", \"Bb5\")");
    out.push_back(*m);
  }
  if (out.empty()) Fail(path, "expected a note name, found an empty string");
  return out;
}

struct Clip {
  bool tempo = false;
  double unit = 1;      // seconds per time unit (a beat, or a second)
  double length = -1;   // in time units; < 0 = until the last note has died away
  bool loop = false;
  double gain = 1;
  bool hasLevel = false;
  double level = 0;     // dBFS
  uint32_t seed = 0x5EED;
  std::vector<Instrument> instruments;  // stable storage the voices point into
  std::vector<Voice> voices;
};

void ParseTrack(const Json& tj, const std::string& path, size_t trackIndex,
                const std::map<std::string, size_t>& named, Clip& clip) {
  Object(tj, path);
  CheckKeys(tj, path,
            {"name", "instrument", "gain", "pan", "transpose", "start", "every", "until", "notes"});
  if (tj.contains("name") && !tj["name"].is_string())
    Fail(Join(path, "name"), "expected a string, found " + Short(tj["name"]));
  // Mono mix: pan is accepted so tracks can be written for a stereo future, and ignored.
  double pan = 0, gain = 1, transpose = 0, start = 0;
  Field(tj, path, "pan", pan, -1, 1);
  Field(tj, path, "gain", gain, 0, 8);
  Field(tj, path, "transpose", transpose, -48, 48);
  Field(tj, path, "start", start, 0, 1e5);

  auto ij = tj.find("instrument");
  if (ij == tj.end()) Fail(Join(path, "instrument"), "missing");
  size_t instIndex = 0;
  if (ij->is_string()) {
    auto it = named.find(ij->get<std::string>());
    if (it == named.end())
      Fail(Join(path, "instrument"), "no instrument named " + Short(*ij) + " under \"instruments\"");
    instIndex = it->second;
  } else {
    clip.instruments.push_back(ParseInstrument(*ij, Join(path, "instrument")));
    instIndex = clip.instruments.size() - 1;
  }

  double every = 0;
  if (tj.contains("every")) every = Positive(tj["every"], Join(path, "every"), 1e5);
  double until = clip.length;
  if (tj.contains("until")) {
    until = Number(tj["until"], Join(path, "until"), 0, 1e5);
    if (clip.length >= 0 && until > clip.length)
      Fail(Join(path, "until"), "after the clip's end (" + Fmt(clip.length) + ")");
  }
  if (every > 0 && until < 0)
    Fail(Join(path, "every"), "a repeating track needs \"until\" when the clip has no fixed length");

  auto nj = tj.find("notes");
  std::string np = Join(path, "notes");
  if (nj == tj.end()) Fail(np, "missing");
  if (!nj->is_array()) Fail(np, "expected an array of notes, found " + Short(*nj));
  const char* shape = clip.tempo ? "expected [beat, pitch, length] or [beat, pitch, length, velocity]"
                                 : "expected [time, pitch, length] or [time, pitch, length, velocity]";
  int repeats = 1;
  if (every > 0) repeats = std::max(0, int(std::ceil((until - start) / every - 1e-9)));

  for (size_t i = 0; i < nj->size(); ++i) {
    std::string p = Index(np, i);
    const Json& n = (*nj)[i];
    if (!n.is_array() || n.size() < 3 || n.size() > 4 || !n[0].is_number() || !n[2].is_number() ||
        (n.size() == 4 && !n[3].is_number()))
      Fail(p, shape);
    double time = Number(n[0], Index(p, 0), 0, 1e5);
    std::vector<double> pitches = ParsePitch(n[1], Index(p, 1));
    double len = Positive(n[2], Index(p, 2), 1e5);
    double velocity = n.size() == 4 ? Number(n[3], Index(p, 3), 0, 1) : 1.0;
    if (every == 0 && clip.length >= 0 && start + time >= clip.length)
      Fail(p, "starts at " + Fmt(start + time) + ", at or after the clip's end (" +
                  Fmt(clip.length) + ")");
    const Instrument& inst = clip.instruments[instIndex];
    for (size_t li = 0; li < inst.layers.size(); ++li) {
      if (pitches.empty() && inst.layers[li].Pitched())
        Fail(Index(p, 1), "\"x\" needs a noise instrument or a layer with a fixed \"freq\"");
    }
    for (int r = 0; r < repeats; ++r) {
      double at = start + r * every + time;
      if (until >= 0 && at >= until) continue;
      int64_t s0 = int64_t(std::llround(at * clip.unit * kRate));
      int64_t gate = std::max<int64_t>(1, int64_t(std::llround(len * clip.unit * kRate)));
      size_t chord = std::max<size_t>(1, pitches.size());
      for (size_t c = 0; c < chord; ++c) {
        for (size_t li = 0; li < inst.layers.size(); ++li) {
          const Layer& layer = inst.layers[li];
          Voice v;
          v.layer = &layer;
          v.start = s0;
          v.gate = gate;
          if (layer.freq > 0)
            v.hz = layer.freq * std::exp2((layer.transpose + layer.detune / 100) / 12);
          else if (layer.wave != Wave::Noise)
            v.hz = MidiToHz(pitches[c] + transpose + layer.transpose + layer.detune / 100);
          v.amp = clip.gain * gain * layer.gain * velocity;
          v.seed = Mix32((uint64_t(clip.seed) << 40) ^ (uint64_t(trackIndex) << 32) ^
                         (uint64_t(i) << 16) ^ (uint64_t(r) << 8) ^ (c << 4) ^ li);
          if (v.amp > 0) clip.voices.push_back(v);
        }
      }
    }
  }
}

Clip ParseClip(const Json& doc) {
  if (!doc.is_object()) Fail("", "expected a JSON object at the top level, found " + Short(doc));
  CheckKeys(doc, "",
            {"bpm", "beats", "seconds", "loop", "gain", "level", "seed", "instruments", "tracks"});
  Clip clip;
  if (doc.contains("bpm")) {
    clip.tempo = true;
    clip.unit = 60.0 / Number(doc["bpm"], "bpm", 20, 400);
    if (!doc.contains("beats")) Fail("beats", "missing (a clip with a tempo needs its length in beats)");
    if (doc.contains("seconds")) Fail("seconds", "not allowed with \"bpm\"; give \"beats\"");
    clip.length = Positive(doc["beats"], "beats", 4096);
  } else {
    if (doc.contains("beats")) Fail("beats", "needs \"bpm\"; without a tempo, give \"seconds\"");
    if (doc.contains("seconds")) clip.length = Positive(doc["seconds"], "seconds", 600);
  }
  if (doc.contains("loop")) {
    if (!doc["loop"].is_boolean()) Fail("loop", "expected true or false, found " + Short(doc["loop"]));
    clip.loop = doc["loop"].get<bool>();
    if (clip.loop && clip.length < 0) Fail("loop", "a loop needs \"beats\" or \"seconds\"");
  }
  Field(doc, "", "gain", clip.gain, 0, 8);
  if (doc.contains("level")) {
    clip.hasLevel = true;
    clip.level = Number(doc["level"], "level", -60, -3);
  }
  if (doc.contains("seed")) {
    if (!doc["seed"].is_number_unsigned() || doc["seed"].get<uint64_t>() > 0xFFFFFFFFull)
      Fail("seed", "expected a whole number from 0 to 4294967295, found " + Short(doc["seed"]));
    clip.seed = uint32_t(doc["seed"].get<uint64_t>());
  }

  // Instruments and tracks parse into one vector, reserved up front: voices keep
  // pointers to layers, so it must never reallocate.
  std::map<std::string, size_t> named;
  const Json* instruments = nullptr;
  if (auto it = doc.find("instruments"); it != doc.end()) instruments = &Object(*it, "instruments");
  auto tracks = doc.find("tracks");
  if (tracks == doc.end()) Fail("tracks", "missing");
  if (!tracks->is_array() || tracks->empty()) Fail("tracks", "expected a non-empty array of tracks");
  clip.instruments.reserve((instruments ? instruments->size() : 0) + tracks->size());
  if (instruments) {
    for (auto it = instruments->begin(); it != instruments->end(); ++it) {
      clip.instruments.push_back(ParseInstrument(*it, Join("instruments", it.key())));
      named[it.key()] = clip.instruments.size() - 1;
    }
  }
  for (size_t t = 0; t < tracks->size(); ++t)
    ParseTrack((*tracks)[t], Index("tracks", t), t, named, clip);
  return clip;
}

// ---- rendering ---------------------------------------------------------------------

constexpr int kSineBits = 12;
constexpr int kSineSize = 1 << kSineBits;

const std::array<float, kSineSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kSineSize + 1> t{};
    for (int i = 0; i <= kSineSize; ++i)
      t[size_t(i)] = float(std::sin(2 * std::numbers::pi * i / kSineSize));
    return t;
  }();
  return table;
}

inline float SineAt(const float* table, double phase) {
  double x = phase * kSineSize;
  int i = int(x);
  float f = float(x - i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Smooths the steps of naive saw and square waves (polynomial band-limited step), so
// high notes do not alias into harsh whistles.
inline double Blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

inline double OnePoleCoef(double hz) {
  hz = std::clamp(hz, 10.0, 0.45 * kRate);
  return 1 - std::exp(-2 * std::numbers::pi * hz / kRate);
}

template <Wave W>
void RenderVoiceT(const Voice& v, float* mix, int64_t n, bool loop) {
  const Layer& l = *v.layer;
  const float* sine = SineTable().data();
  const int64_t length = VoiceLength(v);
  const int64_t end = loop ? length : std::min(length, n - v.start);
  int64_t idx = v.start;

  // Envelope: linear attack, exponential decay towards sustain and exponential release.
  enum Stage { kAttack, kDecay, kRelease };
  Stage stage = kAttack;
  double env = 0;
  const double attackStep = l.attack > 0 ? 1.0 / (l.attack * kRate) : 1.0;
  const double decayCoef = l.decay > 0 ? std::exp(-kLn1000 / (l.decay * kRate)) : 0.0;
  const double releaseCoef = l.release > 0 ? std::exp(-kLn1000 / (l.release * kRate)) : 0.0;
  const double sustain = l.sustain;
  const bool percussive = sustain <= kSilent;

  double phase = W == Wave::Saw ? 0.5 : 0.0;  // saw and sine start at a zero crossing
  const double baseInc = v.hz / kRate;
  const bool sweeping = l.sweepSemitones != 0;
  const bool vibrato = l.vibratoDepth > 0 && l.vibratoRate > 0;
  const double dcSquare = 2 * l.duty - 1;
  uint32_t noise = v.seed;
  double lp1 = 0, lp2 = 0, hp1 = 0, hp2 = 0;
  const bool useLp = l.lowpass.on, useHp = l.highpass.on;
  const bool lpMoves = l.lowpass.Moving(), hpMoves = l.highpass.Moving();
  double lpA = useLp ? OnePoleCoef(l.lowpass.At(0)) : 1;
  double hpA = useHp ? OnePoleCoef(l.highpass.At(0)) : 0;
  const float amp = float(v.amp);

  auto incAt = [&](int64_t s) {
    double t = double(s) / kRate;
    double semis = 0;
    if (sweeping && t < l.sweepTime) semis += l.sweepSemitones * (1 - t / l.sweepTime);
    if (vibrato) {
      double depth = l.vibratoDepth;
      if (l.vibratoDelay > 0 && t < l.vibratoDelay) depth *= t / l.vibratoDelay;
      semis += depth * std::sin(2 * std::numbers::pi * l.vibratoRate * t);
    }
    return semis != 0 ? baseInc * std::exp2(semis / 12) : baseInc;
  };
  const bool pitchMoves = W != Wave::Noise && (sweeping || vibrato);
  double inc = incAt(0);

  for (int64_t b = 0; b < end; b += kBlock) {
    const int64_t bEnd = std::min(end, b + kBlock);
    double incStep = 0;
    if (pitchMoves) {
      double next = incAt(bEnd);
      incStep = (next - inc) / double(bEnd - b);
    }
    if (lpMoves) lpA = OnePoleCoef(l.lowpass.At(double(b) / kRate));
    if (hpMoves) hpA = OnePoleCoef(l.highpass.At(double(b) / kRate));
    for (int64_t s = b; s < bEnd; ++s) {
      // Envelope.
      if (s == v.gate) stage = kRelease;
      switch (stage) {
        case kAttack:
          env += attackStep;
          if (env >= 1) {
            env = 1;
            stage = kDecay;
          }
          break;
        case kDecay:
          env = sustain + (env - sustain) * decayCoef;
          if (percussive && env < kSilent) return;
          break;
        case kRelease:
          env *= releaseCoef;
          if (env < kSilent) return;
          break;
      }
      // Oscillator.
      double x;
      if constexpr (W == Wave::Sine) {
        x = SineAt(sine, phase);
      } else if constexpr (W == Wave::Triangle) {
        double q = phase + 0.25;
        if (q >= 1) q -= 1;
        x = 1 - 4 * std::abs(q - 0.5);
      } else if constexpr (W == Wave::Saw) {
        x = 2 * phase - 1 - Blep(phase, inc);
      } else if constexpr (W == Wave::Square) {
        double q = phase + 1 - l.duty;
        if (q >= 1) q -= 1;
        x = (phase < l.duty ? 1.0 : -1.0) + Blep(phase, inc) - Blep(q, inc) - dcSquare;
      } else {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        x = double(int32_t(noise)) * (1.0 / 2147483648.0);
      }
      if constexpr (W != Wave::Noise) {
        phase += inc;
        if (phase >= 1) phase -= std::floor(phase);
        inc += incStep;
      }
      // Filters.
      if (useLp) {
        lp1 += lpA * (x - lp1);
        x = lp1;
        if (l.poles == 2) {
          lp2 += lpA * (x - lp2);
          x = lp2;
        }
      }
      if (useHp) {
        hp1 += hpA * (x - hp1);
        x -= hp1;
        if (l.poles == 2) {
          hp2 += hpA * (x - hp2);
          x -= hp2;
        }
      }
      mix[idx] += amp * float(env * x);
      if (++idx == n) {
        if (!loop) return;
        idx = 0;
      }
    }
  }
}

void RenderVoice(const Voice& v, float* mix, int64_t n, bool loop) {
  switch (v.layer->wave) {
    case Wave::Sine: return RenderVoiceT<Wave::Sine>(v, mix, n, loop);
    case Wave::Square: return RenderVoiceT<Wave::Square>(v, mix, n, loop);
    case Wave::Saw: return RenderVoiceT<Wave::Saw>(v, mix, n, loop);
    case Wave::Triangle: return RenderVoiceT<Wave::Triangle>(v, mix, n, loop);
    case Wave::Noise: return RenderVoiceT<Wave::Noise>(v, mix, n, loop);
  }
}

// RMS of the loudest window (circular for loops), through a one-pole high-pass at
// 100 Hz: a rough stand-in for how loud the ear finds it.
double LoudestRms(const std::vector<float>& x, bool loop) {
  const int64_t n = int64_t(x.size());
  const double a = OnePoleCoef(100);
  double lp = 0;
  if (loop)  // settle the filter on the loop's end so the start is measured in context
    for (int64_t i = std::max<int64_t>(0, n - kRate / 10); i < n; ++i) lp += a * (x[size_t(i)] - lp);
  std::vector<double> prefix(size_t(n) + 1, 0.0);
  for (int64_t i = 0; i < n; ++i) {
    lp += a * (x[size_t(i)] - lp);
    double y = x[size_t(i)] - lp;
    prefix[size_t(i) + 1] = prefix[size_t(i)] + y * y;
  }
  const int64_t w = std::min<int64_t>(n, int64_t(kLevelWindow * kRate));
  const int64_t hop = kRate / 100;
  const int64_t last = loop ? n - 1 : n - w;
  double best = 0;
  for (int64_t s = 0; s <= last; s += hop) {
    double sum = s + w <= n ? prefix[size_t(s + w)] - prefix[size_t(s)]
                            : prefix[size_t(n)] - prefix[size_t(s)] + prefix[size_t(s + w - n)];
    best = std::max(best, sum);
  }
  return std::sqrt(best / double(w));
}

// Look-ahead peak limiter: the gain never exceeds what keeps a sample under the
// ceiling, ramps down ahead of a peak and recovers after it. Loops run two laps so
// the gain is continuous across the seam.
void Limit(std::vector<float>& x, bool loop) {
  const size_t n = x.size();
  std::vector<float> g(n);
  bool needed = false;
  for (size_t i = 0; i < n; ++i) {
    float a = std::abs(x[i]);
    g[i] = a > kSynthPeakCeiling ? float(kSynthPeakCeiling / a) : 1.f;
    needed |= g[i] < 1.f;
  }
  if (!needed) return;
  const double rel = std::exp(-1.0 / (kLimiterRelease * kRate));
  const double att = std::exp(-1.0 / (kLimiterAttack * kRate));
  const size_t laps = loop ? 2 : 1;
  double state = 1;
  for (size_t k = 0; k < laps * n; ++k) {
    size_t i = k % n;
    state = std::min<double>(g[i], 1 - (1 - state) * rel);
    if (k + n >= laps * n) g[i] = float(state);
  }
  state = 1;
  for (size_t k = laps * n; k-- > 0;) {
    size_t i = k % n;
    state = std::min<double>(g[i], 1 - (1 - state) * att);
    if (k < n) g[i] = float(state);
  }
  for (size_t i = 0; i < n; ++i) x[i] *= g[i];
}

void Render(const Clip& clip, AudioClip& out) {
  int64_t n = 0;
  if (clip.length >= 0) {
    n = int64_t(std::llround(clip.length * clip.unit * kRate));
  } else {
    for (const Voice& v : clip.voices) n = std::max(n, v.start + VoiceLength(v));
  }
  if (n <= 0) Fail("", "the clip is empty (no notes and no length)");
  std::vector<float> mix(size_t(n), 0.f);
  for (Voice v : clip.voices) {
    if (v.start >= n) {  // a note a hair before the end can round onto it
      if (!clip.loop) continue;
      v.start %= n;
    }
    RenderVoice(v, mix.data(), n, clip.loop);
  }

  double peak = 0;
  for (float s : mix) peak = std::max(peak, double(std::abs(s)));
  if (peak < 1e-6) Fail("tracks", "the clip renders silent");
  double scale = clip.hasLevel ? std::pow(10.0, clip.level / 20) / LoudestRms(mix, clip.loop) : 1;
  // The limiter takes at most kMaxLimiting off a peak; a clip that would need more
  // stays quieter rather than being squashed.
  scale = std::min(scale, kSynthPeakCeiling / (peak * kMaxLimiting));
  if (scale != 1)
    for (float& s : mix) s = float(s * scale);
  Limit(mix, clip.loop);
  if (!clip.loop && clip.length >= 0) {
    int64_t fade = std::min<int64_t>(n, int64_t(kEndFade * kRate));
    for (int64_t i = 0; i < fade; ++i) mix[size_t(n - 1 - i)] *= float(i) / float(fade);
  }

  out.sampleRate = kRate;
  out.samples.resize(size_t(n));
  const double limit = kSynthPeakCeiling * 32767;
  for (size_t i = 0; i < size_t(n); ++i)
    out.samples[i] = int16_t(std::lround(std::clamp(double(mix[i]) * 32767, -limit, limit)));
}

}  // namespace

std::optional<int> ParseNoteName(std::string_view name) {
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty()) return std::nullopt;
  char letter = name[0];
  if (letter >= 'a' && letter <= 'g') letter = char(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSteps[letter - 'A'];
  size_t i = 1;
  int accidentals = 0;
  while (i < name.size() && (name[i] == '#' || name[i] == 'b') && accidentals < 2) {
    semitone += name[i] == '#' ? 1 : -1;
    ++i;
    ++accidentals;
  }
  bool negative = false;
  if (i < name.size() && name[i] == '-') {
    negative = true;
    ++i;
  }
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
  int octave = name[i] - '0';
  if (negative) {
    if (octave != 1) return std::nullopt;
    octave = -1;
  }
  int midi = (octave + 1) * 12 + semitone;
  if (midi < 0 || midi > 127) return std::nullopt;
  return midi;
}

double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69) / 12); }

bool SynthesizeClip(const nlohmann::json& doc, AudioClip& out, std::string& error) {
  try {
    Clip clip = ParseClip(doc);
    Render(clip, out);
    return true;
  } catch (const SynthError& e) {
    error = e.path.empty() ? e.what : e.path + ": " + e.what;
    return false;
  }
}

bool LoadSoundFile(const std::string& path, AudioClip& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Json doc;
  try {
    doc = Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    error = path + ": " + e.what();
    return false;
  }
  if (!SynthesizeClip(doc, out, error)) {
    error = path + ": " + error;
    return false;
  }
  out.name = std::filesystem::path(path).stem().string();
  return true;
}

}  // namespace orv
