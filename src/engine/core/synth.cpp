#include "engine/core/synth.h"

#include "engine/core/audio_measure.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <span>
#include <sstream>
#include <vector>

#include "platform/fields.h"

namespace orv {

namespace {

using Json = nlohmann::json;

constexpr int kRate = kSynthSampleRate;
// Envelopes, pitch and filter sweeps are recomputed every block and interpolated
// inside it; 64 samples (1.5 ms) is well below what the ear can follow.
constexpr int kBlock = 64;
static_assert(kBlock % 4 == 0 && kBlock <= 64, "filters work in fours; jump masks are 64 bits");
// Envelopes count as finished below -60 dB.
constexpr double kSilent = 1e-3;
constexpr double kLn1000 = 6.907755278982137;  // decay and release reach -60 dB on time
constexpr double kLevelWindow = 0.4;           // seconds, for the loudness measure
constexpr double kMaxLimiting = 0.5;           // at most 6 dB of peak limiting
constexpr double kLimiterAttack = 0.0015;      // seconds of look-ahead
constexpr double kLimiterRelease = 0.08;
constexpr double kEndFade = 0.003;  // seconds: one-shots fade out over their last 3 ms
// How long a track filter may ring on after its last note: 0.1 s, by which time a
// one-pole filter above 20 Hz has died away by more than 100 dB.
constexpr int64_t kFilterRing = 4410;
// Notes are mixed in chunks of this many samples, so the working set stays in cache.
constexpr int kChunk = 4096;
// Bounds that keep a broken file from asking for hours of audio or millions of notes.
constexpr double kMaxSeconds = 600;
constexpr size_t kMaxVoices = 200000;
// Instruments have a handful of layers; a fixed bound keeps notes off the heap.
constexpr size_t kMaxLayers = 8;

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

std::string Short(const Json& v) { return ShortJson(v); }

std::string Fmt(double v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// Rejects keys not in `allowed` (or equal to `extra`): a misspelt field would
// otherwise be silently ignored.
void CheckKeys(const Json& obj, const std::string& path, std::span<const std::string_view> allowed,
               std::string_view extra = {}) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (it.key() != extra && std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      Fail(Join(path, it.key()), "unknown key");
  }
}
void CheckKeys(const Json& obj, const std::string& path,
               std::initializer_list<std::string_view> allowed) {
  CheckKeys(obj, path, std::span(allowed.begin(), allowed.size()));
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
    static const std::map<std::string, Wave, std::less<>> kWaves = {{"sine", Wave::Sine},
                                                                    {"square", Wave::Square},
                                                                    {"saw", Wave::Saw},
                                                                    {"triangle", Wave::Triangle},
                                                                    {"noise", Wave::Noise}};
    auto w = it->is_string() ? kWaves.find(it->get<std::string>()) : kWaves.end();
    if (w == kWaves.end())
      Fail(
          Join(path, "wave"),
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
  ParseRamp(obj, path, "lowpass", layer.filter.lowpass);
  ParseRamp(obj, path, "highpass", layer.filter.highpass);
  if (auto it = obj.find("slope"); it != obj.end()) {
    if (!it->is_number_integer() || (it->get<int64_t>() != 6 && it->get<int64_t>() != 12))
      Fail(Join(path, "slope"), "expected 6 or 12 (dB per octave), found " + Short(*it));
    layer.filter.poles = int(it->get<int64_t>() / 6);
  }
}

constexpr std::string_view kLayerKeys[] = {"wave",    "duty",  "attack",    "decay",   "sustain",
                                           "release", "sweep", "vibrato",   "lowpass", "highpass",
                                           "slope",   "gain",  "transpose", "detune",  "freq"};

Instrument ParseInstrument(const Json& v, const std::string& path) {
  Object(v, path);
  Instrument inst;
  Layer base;
  auto layers = v.find("layers");
  if (layers == v.end()) {
    CheckKeys(v, path, kLayerKeys);
    ParseLayerFields(v, path, base);
    if (!base.hasWave) Fail(Join(path, "wave"), "missing (every instrument needs a wave)");
    inst.filter = base.filter;
    base.filter = Filter{};
    inst.layers.push_back(base);
    return inst;
  }
  CheckKeys(v, path, kLayerKeys, "layers");
  ParseLayerFields(v, path, base);
  // The outer gain scales the whole instrument, not each layer's own gain setting;
  // the outer filter works on the sum and is not inherited.
  double outerGain = base.gain;
  base.gain = 1;
  inst.filter = base.filter;
  base.filter = Filter{};
  std::string lp = Join(path, "layers");
  if (!layers->is_array() || layers->empty() || layers->size() > kMaxLayers)
    Fail(lp, "expected an array of 1 to " + std::to_string(kMaxLayers) + " layers");
  for (size_t i = 0; i < layers->size(); ++i) {
    const Json& lj = Object((*layers)[i], Index(lp, i));
    CheckKeys(lj, Index(lp, i), kLayerKeys);
    Layer layer = base;
    ParseLayerFields(lj, Index(lp, i), layer);
    if (!layer.hasWave) Fail(Join(Index(lp, i), "wave"), "missing (every layer needs a wave)");
    layer.gain *= outerGain;
    inst.layers.push_back(layer);
  }
  return inst;
}

// ---- notes and voices --------------------------------------------------------------

// One pitch of one note, ready to render.
struct Voice {
  const Instrument* inst = nullptr;
  int64_t start = 0;  // sample
  int64_t gate = 1;   // samples until release
  double midi = -1;   // < 0 for "x"
  float amp = 1;
  uint64_t seed = 1;
};

int64_t Samples(double seconds) { return int64_t(std::llround(seconds * kRate)); }

// An upper bound on how long a layer is audible, in samples.
int64_t LayerLength(const Layer& l, int64_t gate) {
  int64_t length = gate + Samples(l.release) + 1;
  if (l.sustain <= kSilent) length = std::min(length, Samples(l.attack) + Samples(l.decay) + 1);
  return std::max<int64_t>(length, 1);
}

int64_t VoiceLength(const Voice& v) {
  int64_t length = 1;
  for (const Layer& l : v.inst->layers) length = std::max(length, LayerLength(l, v.gate));
  return length;
}

// Noise seeds: the clip's seed hashed with where the note sits (track, note,
// repetition, chord tone, layer), so a note's noise does not depend on render order.
uint64_t HashCombine(uint64_t h, uint64_t v) {  // splitmix64 finaliser
  uint64_t x = h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Parses a pitch cell: a name, a chord of names, a MIDI number, or "x" (empty result).
std::vector<double> ParsePitch(const Json& v, const std::string& path) {
  std::vector<double> out;
  if (v.is_number_integer()) {
    const int64_t m = v.get<int64_t>();
    if (m < 0 || m > 127) Fail(path, "expected a MIDI note from 0 to 127, found " + Short(v));
    out.push_back(double(m));
    return out;
  }
  if (!v.is_string()) Fail(path, "expected a note name, MIDI number or \"x\", found " + Short(v));
  const std::string& s = v.get_ref<const std::string&>();
  if (s == "x") return out;
  std::istringstream words(s);
  std::string word;
  while (words >> word) {
    auto m = ParseNoteName(word);
    if (!m)
      Fail(path, "not a note name: \"" + word + "\" (expected e.g. \"C4\", \"F#3\", \"Bb5\")");
    out.push_back(*m);
  }
  if (out.empty()) Fail(path, "expected a note name, found an empty string");
  return out;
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
      Fail(Join(path, "instrument"),
           "no instrument named " + Short(*ij) + " under \"instruments\"");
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
    Fail(Join(path, "every"),
         "a repeating track needs \"until\" when the clip has no fixed length");

  clip.tracks.push_back({&clip.instruments[instIndex], clip.voices.size(), clip.voices.size()});
  auto nj = tj.find("notes");
  std::string np = Join(path, "notes");
  if (nj == tj.end()) Fail(np, "missing");
  if (!nj->is_array()) Fail(np, "expected an array of notes, found " + Short(*nj));
  const char* shape = clip.tempo
                          ? "expected [beat, pitch, length] or [beat, pitch, length, velocity]"
                          : "expected [time, pitch, length] or [time, pitch, length, velocity]";
  int64_t repeats = 1;
  if (every > 0) {
    const double count = std::ceil((until - start) / every - 1e-9);
    if (count > double(kMaxVoices))
      Fail(Join(path, "every"), "repeats more than " + std::to_string(kMaxVoices) + " times");
    repeats = std::max<int64_t>(0, int64_t(count));
  }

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
    if ((start + time) * clip.unit > kMaxSeconds || len * clip.unit > kMaxSeconds)
      Fail(p, "more than " + Fmt(kMaxSeconds) + " seconds long or late");
    if (every == 0 && clip.length >= 0 && start + time >= clip.length)
      Fail(p, "starts at " + Fmt(start + time) + ", at or after the clip's end (" +
                  Fmt(clip.length) + ")");
    const Instrument& inst = clip.instruments[instIndex];
    for (size_t li = 0; li < inst.layers.size(); ++li) {
      if (pitches.empty() && inst.layers[li].Pitched())
        Fail(Index(p, 1), "\"x\" needs a noise instrument or a layer with a fixed \"freq\"");
    }
    for (int64_t r = 0; r < repeats; ++r) {
      double at = start + r * every + time;
      if (until >= 0 && at >= until) continue;
      int64_t s0 = int64_t(std::llround(at * clip.unit * kRate));
      int64_t gate = std::max<int64_t>(1, int64_t(std::llround(len * clip.unit * kRate)));
      size_t chord = std::max<size_t>(1, pitches.size());
      for (size_t c = 0; c < chord; ++c) {
        Voice v;
        v.inst = &inst;
        v.start = s0;
        v.gate = gate;
        v.midi = pitches.empty() ? -1 : pitches[c] + transpose;
        v.amp = float(clip.gain * gain * velocity);
        v.seed = HashCombine(
            HashCombine(HashCombine(HashCombine(clip.seed, trackIndex), i), uint64_t(r)), c);
        if (v.amp > 0) clip.voices.push_back(v);
        if (clip.voices.size() > kMaxVoices)
          Fail(p, "more than " + std::to_string(kMaxVoices) + " notes in the clip");
      }
    }
  }
  clip.tracks.back().end = clip.voices.size();
}

Clip ParseClip(const Json& doc) {
  if (!doc.is_object()) Fail("", "expected a JSON object at the top level, found " + Short(doc));
  CheckKeys(doc, "",
            {"bpm", "beats", "seconds", "loop", "gain", "level", "seed", "instruments", "tracks"});
  Clip clip;
  if (doc.contains("bpm")) {
    clip.tempo = true;
    clip.unit = 60.0 / Number(doc["bpm"], "bpm", 20, 400);
    if (!doc.contains("beats"))
      Fail("beats", "missing (a clip with a tempo needs its length in beats)");
    if (doc.contains("seconds")) Fail("seconds", "not allowed with \"bpm\"; give \"beats\"");
    clip.length = Positive(doc["beats"], "beats", kMaxSeconds / clip.unit);
  } else {
    if (doc.contains("beats")) Fail("beats", "needs \"bpm\"; without a tempo, give \"seconds\"");
    if (doc.contains("seconds")) clip.length = Positive(doc["seconds"], "seconds", kMaxSeconds);
  }
  if (doc.contains("loop")) {
    if (!doc["loop"].is_boolean())
      Fail("loop", "expected true or false, found " + Short(doc["loop"]));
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
  if (!tracks->is_array() || tracks->empty())
    Fail("tracks", "expected a non-empty array of tracks");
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
//
// Notes render in blocks of kBlock samples: oscillators and envelopes are written so
// the compiler can vectorise them, and only the filters run sample by sample.

// The oscillator loops must vectorise, and GCC (which honours FP traps by default)
// will not turn float comparisons into selects. So they avoid comparisons: fractions
// come from int conversion (phases are never negative) and choices are bit masks.
inline float Frac(float x) { return x - float(int32_t(x)); }
inline float KeepIf(float x, bool keep) {
  return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & (0u - uint32_t(keep)));
}

// sin(2*pi*p) for p >= 0: folded to a quarter wave and a 9th-order polynomial (error
// below 1e-5, i.e. -100 dB).
inline float SinTurns(float p) {
  // p = 1/4 maps to w = 1/4 (the peak), p = 3/4 to w = -1/4 (the trough).
  float w = 0.25f - std::abs(Frac(p + 0.25f) - 0.5f);
  float z = w * 6.2831853f;
  float z2 = z * z;
  return z * (1.f + z2 * (-1.f / 6 + z2 * (1.f / 120 + z2 * (-1.f / 5040 + z2 * (1.f / 362880)))));
}

// Polynomial band-limited step: smooths the jumps of the saw and square waves so high
// notes do not alias into whistles. t = phase after the jump, dt = phase increment.
inline float Blep(float t, float idt) {
  float u1 = t * idt;
  float u2 = (t - 1.f) * idt;
  float a = u1 + u1 - u1 * u1 - 1.f;
  float b = u2 * u2 + u2 + u2 + 1.f;
  return KeepIf(a, int32_t(u1) == 0) + KeepIf(b, int32_t(-u2) == 0);
}

inline uint32_t Hash32(uint32_t x) {  // "lowbias32": a counter-based noise source
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

inline float OnePoleCoef(double hz) {
  hz = std::clamp(hz, 10.0, 0.45 * kRate);
  return float(1 - std::exp(-2 * std::numbers::pi * hz / kRate));
}

// y[i] = a*x[i] + b*y[i-1] over a block, in groups of four: each group's own inputs
// are summed first, then the carried state enters with b^1..b^4. The loop-carried
// chain is one multiply-add per four samples instead of per sample, which is what a
// recursive filter's speed comes down to. `k` is a multiple of 4.
inline void OnePole(float* x, int k, float a, float b, float& state) {
  float y = state;  // a local, so the stores to x cannot alias it
  const float b2 = b * b, b3 = b2 * b, b4 = b2 * b2;
  for (int i = 0; i < k; i += 4) {
    const float v0 = a * x[i];
    const float v1 = a * x[i + 1] + b * v0;
    const float v2 = a * x[i + 2] + b * v1;
    const float v3 = a * x[i + 3] + b * v2;
    x[i] = v0 + b * y;
    x[i + 1] = v1 + b2 * y;
    x[i + 2] = v2 + b3 * y;
    x[i + 3] = y = v3 + b4 * y;
  }
  state = y;
}

// A one- or two-pole low-pass and high-pass pair whose cutoffs may glide.
struct FilterState {
  const Filter* settings = nullptr;
  float state[4] = {};
  float lpA = 1, hpA = 0;

  void Init(const Filter& f) {
    settings = &f;
    std::fill(state, state + 4, 0.f);
    if (f.lowpass.on) lpA = OnePoleCoef(f.lowpass.At(0));
    if (f.highpass.on) hpA = OnePoleCoef(f.highpass.At(0));
  }
  // Filters x[0..k), k a multiple of 4; a gliding cutoff is taken at `pos` samples.
  void Run(float* x, int k, int64_t pos) {
    const Filter& f = *settings;
    const double t = double(pos) / kRate;
    if (f.lowpass.Moving()) lpA = OnePoleCoef(f.lowpass.At(t));
    if (f.highpass.Moving()) hpA = OnePoleCoef(f.highpass.At(t));
    if (f.lowpass.on)
      for (int p = 0; p < f.poles; ++p) OnePole(x, k, lpA, 1 - lpA, state[p]);
    if (!f.highpass.on) return;
    for (int at = 0; at < k; at += kBlock) {  // high-pass = x minus its low-pass
      const int m = std::min(kBlock, k - at);
      alignas(16) float low[kBlock];
      for (int p = 0; p < f.poles; ++p) {
        std::copy(x + at, x + at + m, low);
        OnePole(low, m, hpA, 1 - hpA, state[2 + p]);
        for (int i = 0; i < m; ++i) x[at + i] -= low[i];
      }
    }
  }
};

// Linear attack, then exponential decay towards sustain; exponential release from the
// gate. Evaluated exactly at block edges and interpolated linearly inside a block.
struct Envelope {
  enum Stage { kAttack, kDecay, kRelease };
  Stage stage = kAttack;
  int64_t pos = 0, gate = 1;
  double env = 0, attack = 0, sustain = 1, logDecay = 0, logRelease = 0;
  double decayBlock = 0, releaseBlock = 0;

  void Init(const Layer& l, int64_t gateSamples) {
    gate = gateSamples;
    attack = l.attack * kRate;
    sustain = l.sustain;
    // A zero time means "at once": a huge finite rate keeps exp() free of 0 * inf.
    logDecay = l.decay > 0 ? -kLn1000 / (l.decay * kRate) : -1e9;
    logRelease = l.release > 0 ? -kLn1000 / (l.release * kRate) : -1e9;
    decayBlock = std::exp(logDecay * kBlock);
    releaseBlock = std::exp(logRelease * kBlock);
  }
  void Advance(int64_t k) {
    const int64_t target = pos + k;
    while (pos < target) {
      if (stage != kRelease && pos >= gate) stage = kRelease;
      const int64_t limit = stage == kRelease ? target : std::min(target, gate);
      const int64_t n = limit - pos;
      switch (stage) {
        case kAttack:
          if (double(limit) < attack) {
            env = double(limit) / attack;
          } else {
            env = sustain + (1 - sustain) * std::exp(logDecay * (double(limit) - attack));
            stage = kDecay;
          }
          break;
        case kDecay:
          env = sustain +
                (env - sustain) * (n == kBlock ? decayBlock : std::exp(logDecay * double(n)));
          break;
        case kRelease: env *= n == kBlock ? releaseBlock : std::exp(logRelease * double(n)); break;
      }
      pos = limit;
    }
  }
  bool Finished() const {
    return env < kSilent && (stage == kRelease || (stage == kDecay && sustain <= kSilent));
  }
};

struct LayerState;
using OscFn = void (*)(LayerState&, float*, double, float, float);

struct LayerState {
  const Layer* layer = nullptr;
  OscFn set = nullptr, add = nullptr;
  bool glide = false;
  Envelope env;
  FilterState filter;
  bool hasFilter = false;
  bool done = false;
  int64_t length = 0;
  double phase = 0, baseInc = 0, inc = 0;
  uint32_t seed = 0, counter = 0;
  float gain = 1;
};

// Pitch offset in semitones at time t (seconds) from the sweep and the vibrato.
double Modulation(const Layer& l, double t) {
  double semis = 0;
  if (l.sweepSemitones != 0 && t < l.sweepTime) semis += l.sweepSemitones * (1 - t / l.sweepTime);
  if (l.vibratoDepth > 0 && l.vibratoRate > 0) {
    double depth = l.vibratoDepth;
    if (l.vibratoDelay > 0 && t < l.vibratoDelay) depth *= t / l.vibratoDelay;
    const double cycles = l.vibratoRate * t;
    semis += depth * double(SinTurns(float(cycles - std::floor(cycles))));
  }
  return semis;
}

// 2^(semitones / 12). Vibrato stays within a couple of semitones, where a short series
// is exact to float precision and far cheaper than exp2.
double PitchRatio(double semis) {
  if (std::abs(semis) > 2) return std::exp2(semis / 12);
  const double x = semis * (std::numbers::ln2 / 12);
  return 1 + x * (1 + x * (0.5 + x * (1.0 / 6 + x * (1.0 / 24 + x * (1.0 / 120)))));
}

// Writes (or, with kAdd, adds) one block of the layer: oscillator times envelope
// ramp e0 + step*i. kGlide: the pitch moves within the block.
template <Wave W, bool kGlide, bool kAdd>
void Oscillate(LayerState& s, float* out, double inc1, float e0, float step) {
  float x[kBlock];
  if constexpr (W == Wave::Noise) {
    for (int i = 0; i < kBlock; ++i)
      x[i] = float(int32_t(Hash32(s.seed + (s.counter + uint32_t(i)) * 0x9E3779B9u))) *
             (1.f / 2147483648.f);
    s.counter += kBlock;
  } else {
    // Phase of sample i relative to the block start, in float (the running phase is
    // double); with kGlide the increment ramps from s.inc to inc1 across the block.
    const double inc0 = s.inc, dInc = kGlide ? (inc1 - inc0) / kBlock : 0.0;
    const float fph = float(s.phase), finc = float(inc0), fd = float(dInc) * 0.5f;
    const float duty = float(s.layer->duty), dc = 2 * duty - 1;
    // The phase in cycles from the block start, not wrapped: every wave below wraps
    // its own offset phase, which saves a wrap per sample.
    auto phaseAt = [&](int i) {
      const float fi = float(i);
      float p = fph + fi * finc;
      if constexpr (kGlide) p += fd * (fi * (fi - 1.f));
      return p;
    };
    for (int i = 0; i < kBlock; ++i) {
      const float p = phaseAt(i);
      float v;
      if constexpr (W == Wave::Sine) {
        v = SinTurns(p);
      } else if constexpr (W == Wave::Triangle) {
        v = 1.f - 4.f * std::abs(Frac(p + 0.25f) - 0.5f);  // starts at 0, rising
      } else if constexpr (W == Wave::Saw) {
        v = 2.f * Frac(p + 0.5f) - 1.f;  // starts at a zero crossing
      } else {
        // +1 while the phase is below duty, then -1; the mean (2 duty - 1) is taken out.
        v = 1.f - 2.f * float(int32_t(Frac(p) + 1.f - duty)) - dc;
      }
      x[i] = v;
    }
    if constexpr (W == Wave::Saw || W == Wave::Square) {
      // Band-limit the jumps. Only the two samples either side of a jump need the
      // correction, so find the jumps from the phase and correct just those: a note
      // below a few kHz has at most a couple per block.
      const double incAvg = kGlide ? 0.5 * (inc0 + inc1) : inc0;
      const float idt = 1.f / float(std::clamp(inc0, 1e-6, 0.5));
      // Bit i: sample i may sit next to a jump of the edge whose phase starts at
      // `offset`; the estimate is good to a fraction of a sample, so two either side.
      auto near = [&](double offset) -> uint64_t {
        if (incAvg > 0.2) return ~0ull;
        const double period = 1 / incAvg;
        double f = s.phase + offset;
        f -= double(int64_t(f));
        uint64_t bits = 0;
        for (double t = -f * period; t < kBlock + 1.5; t += period) {
          const int j = int(t + 3.0) - 2;  // first sample after the jump (t > -3)
          if (j + 1 < 0) continue;
          const uint64_t four = 0xFull;
          bits |= j >= 2 ? (j - 2 < kBlock ? four << (j - 2) : 0ull) : four >> (2 - j);
        }
        return kBlock == 64 ? bits : bits & ((1ull << (kBlock % 64)) - 1);
      };
      if constexpr (W == Wave::Saw) {
        for (uint64_t m = near(0.5); m; m &= m - 1) {
          const int i = std::countr_zero(m);
          x[i] -= Blep(Frac(phaseAt(i) + 0.5f), idt);  // the same phase as above
        }
      } else {
        for (uint64_t m = near(0.0); m; m &= m - 1) {  // rising edge at phase 0
          const int i = std::countr_zero(m);
          x[i] += Blep(Frac(phaseAt(i)), idt);
        }
        for (uint64_t m = near(1.0 - s.layer->duty); m; m &= m - 1) {  // falling at duty
          const int i = std::countr_zero(m);
          x[i] -= Blep(Frac(Frac(phaseAt(i)) + 1.f - duty), idt);
        }
      }
    }
    const double p = s.phase + kBlock * inc0 + dInc * (0.5 * kBlock * (kBlock - 1));
    s.phase = p - std::floor(p);
    s.inc = kGlide ? inc1 : inc0;
  }
  for (int i = 0; i < kBlock; ++i) {
    const float y = x[i] * (e0 + step * float(i));
    if constexpr (kAdd)
      out[i] += y;
    else
      out[i] = y;
  }
}

template <Wave W>
OscFn PickOsc(bool glide, bool add) {
  if (glide) return add ? Oscillate<W, true, true> : Oscillate<W, true, false>;
  return add ? Oscillate<W, false, true> : Oscillate<W, false, false>;
}

OscFn PickOsc(Wave w, bool glide, bool add) {
  switch (w) {
    case Wave::Sine: return PickOsc<Wave::Sine>(glide, add);
    case Wave::Square: return PickOsc<Wave::Square>(glide, add);
    case Wave::Saw: return PickOsc<Wave::Saw>(glide, add);
    case Wave::Triangle: return PickOsc<Wave::Triangle>(glide, add);
    case Wave::Noise: break;
  }
  return PickOsc<Wave::Noise>(false, add);
}

// One note being played: its layers' oscillators, envelopes and filters. It renders a
// block at a time and hands samples out in whatever runs the caller asks for, so notes
// can be interleaved chunk by chunk.
class NoteRenderer {
 public:
  // withFilter false: the caller filters the whole track instead.
  NoteRenderer(const Voice& v, bool withFilter) {
    const Instrument& inst = *v.inst;
    count_ = inst.layers.size();
    for (size_t li = 0; li < count_; ++li) {
      LayerState& s = layers_[li];
      const Layer& l = inst.layers[li];
      s.layer = &l;
      s.env.Init(l, v.gate);
      s.length = LayerLength(l, v.gate);
      s.hasFilter = l.filter.On();
      if (s.hasFilter) s.filter.Init(l.filter);
      s.gain = float(l.gain) * v.amp;
      s.seed = uint32_t(HashCombine(v.seed, li));
      if (l.freq > 0)
        s.baseInc = l.freq * std::exp2((l.transpose + l.detune / 100) / 12) / kRate;
      else if (l.wave != Wave::Noise)
        s.baseInc = MidiToHz(v.midi + l.transpose + l.detune / 100) / kRate;
      s.glide = l.wave != Wave::Noise && (l.sweepSemitones != 0 || l.vibratoDepth > 0);
      s.inc = s.baseInc * PitchRatio(Modulation(l, 0));
      s.done = s.gain <= 0;
      s.add = PickOsc(l.wave, s.glide, true);
      s.set = PickOsc(l.wave, s.glide, false);
    }
    noteFilter_ = withFilter && inst.filter.On();
    if (noteFilter_) filter_.Init(inst.filter);
  }

  // Adds the next `count` samples to out; false once the note has died away.
  bool Render(float* out, int count) {
    while (count > 0) {
      if (used_ == kBlock) {
        if (finished_) return false;
        // A whole block that fits goes straight into out; otherwise through block_.
        if (count >= kBlock && !noteFilter_) {
          if (!NextBlock(out, true)) return false;
          out += kBlock;
          count -= kBlock;
          continue;
        }
        if (!NextBlock(block_, false)) return false;
        used_ = 0;
      }
      const int m = std::min(count, kBlock - used_);
      const float* src = block_ + used_;
      for (int i = 0; i < m; ++i) out[i] += src[i];
      out += m;
      count -= m;
      used_ += m;
    }
    return true;
  }

 private:
  // Renders the next block into dst: added to what is there when `add`, else written.
  bool NextBlock(float* dst, bool add) {
    bool written = add;
    double lastRatio = 1;
    const Layer* lastModLayer = nullptr;
    bool any = false;
    for (size_t li = 0; li < count_; ++li) {
      LayerState& s = layers_[li];
      if (s.done) continue;
      any = true;
      const Layer& l = *s.layer;
      double inc1 = s.baseInc;
      if (s.glide) {
        // Layers of one instrument usually share their modulation: compute it once.
        if (!lastModLayer || !lastModLayer->SameModulation(l)) {
          lastRatio = PitchRatio(Modulation(l, double(pos_ + kBlock) / kRate));
          lastModLayer = &l;
        }
        inc1 = s.baseInc * lastRatio;
      }
      const float e0 = float(s.env.env) * s.gain;
      s.env.Advance(kBlock);
      const float step = (float(s.env.env) * s.gain - e0) * (1.f / kBlock);
      if (s.hasFilter) {
        alignas(16) float osc[kBlock];
        s.set(s, osc, inc1, e0, step);
        s.filter.Run(osc, kBlock, pos_);
        if (written) {
          for (int i = 0; i < kBlock; ++i) dst[i] += osc[i];
        } else {
          for (int i = 0; i < kBlock; ++i) dst[i] = osc[i];
        }
      } else {
        (written ? s.add : s.set)(s, dst, inc1, e0, step);
      }
      written = true;
      if (s.env.Finished() || s.env.pos >= s.length) s.done = true;
    }
    if (!any) {
      finished_ = true;
      return false;
    }
    if (noteFilter_) filter_.Run(dst, kBlock, pos_);
    pos_ += kBlock;
    return true;
  }

  size_t count_ = 0;
  std::array<LayerState, kMaxLayers> layers_;
  bool noteFilter_ = false;
  FilterState filter_;
  int64_t pos_ = 0;  // samples since the note began, at the next block
  alignas(16) float block_[kBlock];
  int used_ = kBlock;  // samples of block_ already handed out
  bool finished_ = false;
};

// Mixes every note into `mix`. Time runs in chunks small enough to stay in cache:
// each track's sounding notes render their part of a chunk into it, a track with a
// fixed filter is filtered once as a whole (a fixed filter is linear and time-
// invariant, so that sounds the same as filtering every note, for far fewer samples),
// and the chunk is added to the mix. A loop's tails, and the ring of track filters,
// run on past the end and are folded back onto the start: the loop then plays
// seamlessly, exactly as if it had always been going round.
void MixNotes(const Clip& clip, std::vector<float>& mix) {
  const int64_t n = int64_t(mix.size());
  struct TrackRun {
    const Clip::Track* track = nullptr;
    bool filtered = false;  // a fixed filter on the track's sum
    FilterState filter;
    int64_t quiet = 0;          // samples since the last note ended
    std::vector<size_t> order;  // voice indices by start
    size_t next = 0;
    std::vector<NoteRenderer> playing;
  };
  std::vector<TrackRun> runs(clip.tracks.size());
  int64_t total = n;
  for (size_t t = 0; t < clip.tracks.size(); ++t) {
    TrackRun& run = runs[t];
    run.track = &clip.tracks[t];
    // Filtering the sum pays when notes overlap: more note samples than the track spans.
    const Filter& f = run.track->inst->filter;
    int64_t noteSamples = 0, first = INT64_MAX, last = 0;
    for (size_t i = run.track->begin; i < run.track->end; ++i) {
      const Voice& v = clip.voices[i];
      if (!clip.loop && v.start >= n) continue;
      run.order.push_back(i);
      noteSamples += VoiceLength(v);
      first = std::min(first, v.start);
      last = std::max(last, v.start + VoiceLength(v));
    }
    run.filtered = f.On() && !f.lowpass.Moving() && !f.highpass.Moving() && !run.order.empty() &&
                   noteSamples > last - first;
    if (run.filtered) run.filter.Init(f);
    if (clip.loop) total = std::max(total, last + kBlock + (run.filtered ? kFilterRing : 0));
    std::stable_sort(run.order.begin(), run.order.end(), [&](size_t a, size_t b) {
      return clip.voices[a].start < clip.voices[b].start;
    });
  }
  alignas(16) float chunk[kChunk], trackChunk[kChunk];
  for (int64_t c0 = 0; c0 < total; c0 += kChunk) {
    const int k = int(std::min<int64_t>(kChunk, total - c0));
    // Inside the clip, notes mix straight into it; a loop's overrun goes through
    // `chunk` and is folded back onto the start.
    const bool inside = c0 + k <= n;
    float* target = inside ? mix.data() + c0 : chunk;
    if (!inside) std::fill(chunk, chunk + kChunk, 0.f);
    for (TrackRun& run : runs) {
      if (run.playing.empty() && run.next == run.order.size() &&
          (!run.filtered || run.quiet > kFilterRing))
        continue;
      float* dst = target;
      if (run.filtered) {
        dst = trackChunk;
        std::fill(trackChunk, trackChunk + kChunk, 0.f);
      }
      // Notes still sounding from earlier chunks, then the ones starting in this one.
      bool sounded = !run.playing.empty();
      for (size_t i = 0; i < run.playing.size();) {
        if (run.playing[i].Render(dst, k)) {
          ++i;
        } else {
          run.playing.erase(run.playing.begin() + std::ptrdiff_t(i));
        }
      }
      while (run.next < run.order.size() && clip.voices[run.order[run.next]].start < c0 + k) {
        const Voice& v = clip.voices[run.order[run.next++]];
        const int offset = int(v.start - c0);
        NoteRenderer note(v, !run.filtered);
        if (note.Render(dst + offset, k - offset)) run.playing.push_back(note);
        sounded = true;
      }
      if (!run.filtered) continue;
      // The filter rings a little after the last note; once that has died it rests.
      run.quiet = sounded ? 0 : run.quiet + k;
      if (run.quiet > kFilterRing + kChunk) {
        run.filter.Init(run.track->inst->filter);
        continue;
      }
      run.filter.Run(trackChunk, (k + 3) / 4 * 4, 0);
      for (int i = 0; i < k; ++i) target[i] += trackChunk[i];
    }
    if (inside) continue;
    for (int i = 0; i < k;) {  // fold the overrun onto the start
      const int64_t at = (c0 + i) % n;
      const int m = int(std::min<int64_t>(k - i, n - at));
      float* out = mix.data() + at;
      for (int j = 0; j < m; ++j) out[j] += chunk[i + j];
      i += m;
    }
  }
}

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

// What the level and the limiter need, gathered in one pass over the mix.
struct Analysis {
  std::vector<float> blockPeak;  // largest |x| per block of kBlock samples
  float peak = 0;
  double loudestRms = 0;
};

// Loudness is the RMS of the loudest kLevelWindow (the whole clip when shorter;
// windows wrap round a loop), after taking out each 10 ms hop's own mean: a crude
// high-pass near 100 Hz, so a bass-heavy clip is not judged louder than it sounds.
// Peaks compare float bits as integers (non-negative floats sort like their bit
// patterns read as integers) so the loops vectorise.
Analysis Analyse(const std::vector<float>& x, bool loop) {
  constexpr int64_t kHopBlocks = (kRate / 100 + kBlock / 2) / kBlock;  // about 10 ms
  const int64_t n = int64_t(x.size());
  const int64_t blocks = (n + kBlock - 1) / kBlock;
  const int64_t hops = (blocks + kHopBlocks - 1) / kHopBlocks;
  Analysis a;
  a.blockPeak.assign(size_t(blocks), 0.f);
  std::vector<double> energy(size_t(hops), 0.0);
  for (int64_t h = 0; h < hops; ++h) {
    double sum = 0, squares = 0;
    int64_t count = 0;
    for (int64_t j = h * kHopBlocks; j < std::min(blocks, (h + 1) * kHopBlocks); ++j) {
      const int64_t begin = j * kBlock;
      const int k = int(std::min<int64_t>(kBlock, n - begin));
      const float* v = x.data() + begin;
      float sumBlock = 0, squaresBlock = 0;
      int32_t m = 0;
      if (k == kBlock) {
        // Four lanes with the compiler's vector types (SSE, NEON): float sums cannot
        // be vectorised by the compiler itself without reordering them.
        F4 s4 = {0, 0, 0, 0}, q4 = s4;
        I4 m4 = {0, 0, 0, 0};
        for (int i = 0; i < kBlock; i += 4) {
          F4 f;
          I4 bits;
          std::memcpy(&f, v + i, sizeof f);
          std::memcpy(&bits, v + i, sizeof bits);
          bits &= 0x7FFFFFFF;
          const I4 higher = bits > m4;
          m4 = (bits & higher) | (m4 & ~higher);
          s4 += f;
          q4 += f * f;
        }
        sumBlock = (s4[0] + s4[1]) + (s4[2] + s4[3]);
        squaresBlock = (q4[0] + q4[1]) + (q4[2] + q4[3]);
        m = std::max(std::max(m4[0], m4[1]), std::max(m4[2], m4[3]));
      } else {
        for (int i = 0; i < k; ++i) {
          m = std::max(m, std::bit_cast<int32_t>(v[i]) & 0x7FFFFFFF);
          sumBlock += v[i];
          squaresBlock += v[i] * v[i];
        }
      }
      a.blockPeak[size_t(j)] = std::bit_cast<float>(m);
      sum += double(sumBlock);
      squares += double(squaresBlock);
      count += k;
    }
    energy[size_t(h)] = std::max(0.0, squares - sum * sum / double(count));
  }
  for (float p : a.blockPeak) a.peak = std::max(a.peak, p);
  const int64_t span =
      std::min<int64_t>(hops, std::llround(kLevelWindow * kRate / (kHopBlocks * kBlock)));
  double total = 0;
  for (int64_t h = 0; h < span; ++h) total += energy[size_t(h)];
  double best = total;
  const int64_t last = loop ? hops : hops - span;
  for (int64_t h = 0; h < last; ++h) {
    total += energy[size_t((h + span) % hops)] - energy[size_t(h)];
    best = std::max(best, total);
  }
  const int64_t samples = std::min(n, span * kHopBlocks * kBlock);
  a.loudestRms = std::sqrt(std::max(best, 0.0) / double(samples));
  return a;
}

// Look-ahead peak limiter, worked out per block: the gain reduction a block needs
// (after `scale`) is released exponentially afterwards and ramped in before it. The
// gain at each block edge is the lower of its two neighbours', interpolated between
// edges, so no sample gets more gain than it can take. Loops wrap round, so the gain
// is continuous across the seam. Returns blocks + 1 edge gains, or nothing when no
// block goes over.
std::vector<float> LimiterEdges(const std::vector<float>& blockPeak, float scale, bool loop) {
  const int64_t blocks = int64_t(blockPeak.size());
  std::vector<float> r(size_t(blocks), 0.f);
  bool any = false;
  for (int64_t j = 0; j < blocks; ++j) {
    const float peak = blockPeak[size_t(j)] * scale;
    if (peak > float(kSynthPeakCeiling)) {
      r[size_t(j)] = 1.f - float(kSynthPeakCeiling) / peak;
      any = true;
    }
  }
  if (!any) return {};
  const float rel = float(std::exp(-double(kBlock) / (kLimiterRelease * kRate)));
  const float att = float(std::exp(-double(kBlock) / (kLimiterAttack * kRate)));
  const int64_t laps = loop ? 2 : 1;
  // A second lap over a loop only raises values towards the circular result.
  float state = 0;
  for (int64_t lap = 0; lap < laps; ++lap)
    for (int64_t j = 0; j < blocks; ++j) r[size_t(j)] = state = std::max(r[size_t(j)], state * rel);
  state = 0;
  for (int64_t lap = 0; lap < laps; ++lap)
    for (int64_t j = blocks; j-- > 0;) r[size_t(j)] = state = std::max(r[size_t(j)], state * att);
  std::vector<float> edges(size_t(blocks) + 1);
  for (int64_t e = 0; e <= blocks; ++e) {
    // Edge e sits before block e; a one-shot's outer edges see only one block.
    const float left = e > 0 ? r[size_t(e - 1)] : (loop ? r[size_t(blocks - 1)] : 0.f);
    const float right = e < blocks ? r[size_t(e)] : (loop ? r[0] : 0.f);
    edges[size_t(e)] = 1.f - std::max(left, right);
  }
  return edges;
}

void Render(const Clip& clip, AudioClip& out) {
  int64_t n = 0;
  if (clip.length >= 0) {
    n = int64_t(std::llround(clip.length * clip.unit * kRate));
  } else {
    for (const Voice& v : clip.voices) n = std::max(n, v.start + VoiceLength(v));
    n = std::min(n, int64_t(kMaxSeconds * kRate));
  }
  if (n <= 0) Fail("", "the clip is empty (no notes and no length)");
  std::vector<float> mix(size_t(n), 0.f);
  MixNotes(clip, mix);
  if (!clip.loop) {  // a one-shot ends on silence even when its length cuts a note short
    const int64_t fade = std::min<int64_t>(n, int64_t(kEndFade * kRate));
    for (int64_t i = 0; i < fade; ++i) mix[size_t(n - 1 - i)] *= float(i) / float(fade);
  }
  const Analysis analysis = Analyse(mix, clip.loop);
  if (analysis.peak < 1e-6f) Fail("tracks", "the clip renders silent");
  double scale = clip.hasLevel ? std::pow(10.0, clip.level / 20) / analysis.loudestRms : 1;
  // The limiter takes at most kMaxLimiting off a peak; a clip that would need more
  // stays quieter rather than being squashed.
  scale = std::min(scale, kSynthPeakCeiling / (double(analysis.peak) * kMaxLimiting));
  const std::vector<float> edges = LimiterEdges(analysis.blockPeak, float(scale), clip.loop);

  // Gain, limiter and rounding to 16 bits in one last pass.
  out.sampleRate = kRate;
  out.samples.resize(size_t(n));
  const int32_t limit = int32_t(kSynthPeakCeiling * 32767);
  const float full = float(scale) * 32767.f;
  for (int64_t begin = 0; begin < n; begin += kBlock) {
    const int64_t j = begin / kBlock;
    const int k = int(std::min<int64_t>(kBlock, n - begin));
    const float g0 = edges.empty() ? full : edges[size_t(j)] * full;
    const float g1 = edges.empty() ? full : edges[size_t(j) + 1] * full;
    const float step = (g1 - g0) / float(k);
    const float* src = mix.data() + begin;
    int16_t* dst = out.samples.data() + begin;
    for (int i = 0; i < k; ++i) {
      const float v = src[i] * (g0 + step * float(i));
      const int32_t q = int32_t(v + std::copysign(0.5f, v));  // round half away from zero
      dst[i] = int16_t(std::clamp(q, -limit, limit));
    }
  }
  // The limiter sees samples; a bright attack can still peak higher between them, where
  // a DAC or resampler puts it back. Bring the true peak under the ceiling too.
  const double truePeak =
      audio::TruePeak(audio::ToFloat(out.samples.data(), out.samples.size()), kSynthPeakCeiling / 2);
  if (truePeak * 32768.0 / 32767.0 > kSynthPeakCeiling) {
    const double k = kSynthPeakCeiling / (truePeak * 32768.0 / 32767.0) * 0.998;
    for (int16_t& s : out.samples) s = int16_t(std::lround(double(s) * k));
  }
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
