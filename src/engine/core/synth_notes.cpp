// The note document: a clip's JSON read into instruments and voices, every mistake
// named by its JSON path.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <vector>

#include "engine/core/synth_internal.h"
#include "platform/fields.h"

namespace orv {

namespace synth {

namespace {

// Turns a clip's JSON document into a Clip: instruments made of layers, plus a flat list of
// voices, one per audible chord tone and repetition. ParseClip settles the time unit and length
// first, because the note checks in ParseTrack measure against them, then parses the shared
// instruments, then the tracks. Small helpers check type and range and extend the JSON path as
// parsing goes deeper, so a thrown SynthError says where the mistake is. Voices and tracks hold
// raw pointers into the clip's instrument vector and are valid only as long as its buffer.
// LoadSoundFile reads a document from disk and passes it to SynthesizeClip.
std::string Join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}
// Chains with Join: Join(Index("tracks", 2), "notes") gives "tracks[2].notes".
std::string Index(const std::string& path, size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

std::string Short(const Json& v) { return ShortJson(v); }

// Default stream formatting drops trailing zeros, so a bound of 600 reads "600" in a message where
// std::to_string would give "600.000000".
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
// Lets callers pass a braced list. The span points into the list's temporary array, which lives
// until the caller's full expression ends, so it must not be kept.
void CheckKeys(const Json& obj, const std::string& path,
               std::initializer_list<std::string_view> allowed) {
  CheckKeys(obj, path, std::span(allowed.begin(), allowed.size()));
}

// Hands back the same reference, so the check can sit inside an expression; the result lives as
// long as the document does.
const Json& Object(const Json& v, const std::string& path) {
  if (!v.is_object()) Fail(path, "expected an object, found " + Short(v));
  return v;
}

// Both bounds are inclusive. The type test comes first because get<double>() on a non-number
// throws the JSON library's own exception, which the catch for SynthError would miss. NaN needs
// the finite test: it compares false with both bounds and would pass them.
double Number(const Json& v, const std::string& path, double lo, double hi) {
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
      v.get<double>() > hi)
    Fail(path, "expected a number from " + Fmt(lo) + " to " + Fmt(hi) + ", found " + Short(v));
  return v.get<double>();
}

// Reads obj[key] into `value` when present.
void Field(const Json& obj, const std::string& path, const char* key, double& value, double lo,
           double hi) {
  // An absent key leaves `value` alone, which is how defaults survive and how a layer keeps what
  // it inherited.
  auto it = obj.find(key);
  if (it != obj.end()) value = Number(*it, Join(path, key), lo, hi);
}

// Number's lower bound is inclusive, so it lets 0 through and the extra test refuses it.
double Positive(const Json& v, const std::string& path, double hi) {
  double x = Number(v, path, 0, hi);
  if (x <= 0) Fail(path, "expected a number above 0, found " + Short(v));
  return x;
}

// A plain number becomes a ramp with equal ends and no time, so Moving() is false and At() returns
// that frequency throughout. An absent key leaves the ramp as it was.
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
  // The 20 Hz floor also protects Ramp::At, which divides by `from` and raises the ratio to a
  // power: both ends must stay above 0.
  ramp.from = Number((*it)["from"], Join(p, "from"), 20, 20000);
  ramp.to = Number((*it)["to"], Join(p, "to"), 20, 20000);
  // A time of 0 is allowed: Ramp::At then returns `to` from the start.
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
    // A value that is not a string is sent to end() so that it gets the same message as an unknown
    // name, instead of a type exception from get.
    auto w = it->is_string() ? kWaves.find(it->get<std::string>()) : kWaves.end();
    if (w == kWaves.end())
      Fail(
          Join(path, "wave"),
          "expected \"sine\", \"square\", \"saw\", \"triangle\" or \"noise\", found " + Short(*it));
    layer.wave = w->second;
    // Sine is the default wave, so `wave` alone cannot tell a stated "sine" from a missing field.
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
  // Layer::Pitched reads 0 as "no fixed frequency". As 0 is out of range here, a layer that
  // inherits a fixed frequency can change it but not go back to following the note.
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
    // 6 dB gives one pole and 12 dB two. The count belongs to the Filter, so one slope covers both
    // its lowpass and its highpass.
    layer.filter.poles = int(it->get<int64_t>() / 6);
  }
}

// Must list each key ParseLayerFields reads: a field added there but not here would be rejected as
// unknown before it is read.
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
    // Without "layers" the filter still moves to the instrument, and the layer's copy is cleared
    // so that the same settings are not held in both places.
    inst.filter = base.filter;
    base.filter = Filter{};
    inst.layers.push_back(base);
    return inst;
  }
  // "layers" is let through at this level alone. The check on each inner layer leaves it out, so
  // layers cannot nest.
  CheckKeys(v, path, kLayerKeys, "layers");
  ParseLayerFields(v, path, base);
  // The outer gain scales the whole instrument, not each layer's own gain setting;
  // the outer filter works on the sum and is not inherited.
  double outerGain = base.gain;
  base.gain = 1;
  inst.filter = base.filter;
  // This resets the slope as well: under an outer slope of 12, a layer with its own "lowpass" and
  // no "slope" gets one pole.
  base.filter = Filter{};
  std::string lp = Join(path, "layers");
  if (!layers->is_array() || layers->empty() || layers->size() > kMaxLayers)
    Fail(lp, "expected an array of 1 to " + std::to_string(kMaxLayers) + " layers");
  for (size_t i = 0; i < layers->size(); ++i) {
    const Json& lj = Object((*layers)[i], Index(lp, i));
    CheckKeys(lj, Index(lp, i), kLayerKeys);
    // Each layer starts from a fresh copy of the outer fields, so nothing set by one layer reaches
    // the next. An outer "wave" is inherited too and satisfies the check below.
    Layer layer = base;
    ParseLayerFields(lj, Index(lp, i), layer);
    if (!layer.hasWave) Fail(Join(Index(lp, i), "wave"), "missing (every layer needs a wave)");
    // With an outer gain of 0.5, a layer gain of 0.25 ends at 0.125 and a layer without one at
    // 0.5. Had `base` kept the outer gain, the second would come out at 0.25.
    layer.gain *= outerGain;
    inst.layers.push_back(layer);
  }
  return inst;
}

// Parses a pitch cell: a name, a chord of names, a MIDI number, or "x" (empty result).
std::vector<double> ParsePitch(const Json& v, const std::string& path) {
  std::vector<double> out;
  // A fractional number such as 60.5 is not an integer to the JSON library and falls through to
  // the string check, which refuses it.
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
  // An empty result means "x" to the caller, so a string of nothing but spaces has to fail here
  // rather than pass as unpitched.
  if (out.empty()) Fail(path, "expected a note name, found an empty string");
  return out;
}


// Appends one track and its voices to `clip`. The clip's tempo, unit, length, gain and seed must
// already be set, and `clip.instruments` must have room for one more entry.
void ParseTrack(const Json& tj, const std::string& path, size_t trackIndex,
                const std::map<std::string, size_t>& named, Clip& clip) {
  Object(tj, path);
  CheckKeys(tj, path,
            {"name", "instrument", "gain", "pan", "transpose", "start", "every", "until", "notes"});
  // The name is checked but not stored. contains() goes first because operator[] on a const object
  // requires the key to exist.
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
    // Takes the slot ParseClip reserved for this track; a track adds at most one instrument, so
    // the buffer does not move.
    clip.instruments.push_back(ParseInstrument(*ij, Join(path, "instrument")));
    instIndex = clip.instruments.size() - 1;
  }

  double every = 0;
  if (tj.contains("every")) every = Positive(tj["every"], Join(path, "every"), 1e5);
  // Stays negative when the clip has no fixed length, which below means "no end known".
  double until = clip.length;
  if (tj.contains("until")) {
    until = Number(tj["until"], Join(path, "until"), 0, 1e5);
    if (clip.length >= 0 && until > clip.length)
      Fail(Join(path, "until"), "after the clip's end (" + Fmt(clip.length) + ")");
  }
  if (every > 0 && until < 0)
    Fail(Join(path, "every"),
         "a repeating track needs \"until\" when the clip has no fixed length");

  // The voice range starts empty; `end` is set once all the notes are in. Since tracks are parsed
  // one after another, the range holds this track's voices and no others.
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
    // From 0 every 4 until 64 gives 16 repeats; until 10 gives 2.5, rounded up to 3, and the late
    // notes of the last one are dropped below. The small subtraction stops a quotient just above a
    // whole number from adding a repeat. The limit is tested while still a double, since a tiny
    // "every" could give a count too large for int64_t. An end before `start` gives no repeats.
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
    // Compared in seconds, not in the clip's unit: at 120 bpm a beat is 0.5 s, so a note may start
    // as late as beat 1200.
    if ((start + time) * clip.unit > kMaxSeconds || len * clip.unit > kMaxSeconds)
      Fail(p, "more than " + Fmt(kMaxSeconds) + " seconds long or late");
    // In a track without "every", a note starting past the end is an error. Repeated notes that
    // land there are skipped in the loop below instead, as a last partial repeat is normal.
    if (every == 0 && clip.length >= 0 && start + time >= clip.length)
      Fail(p, "starts at " + Fmt(start + time) + ", at or after the clip's end (" +
                  Fmt(clip.length) + ")");
    const Instrument& inst = clip.instruments[instIndex];
    // One layer that needs a pitch is enough to refuse "x", even if the others are noise or have a
    // fixed frequency.
    for (size_t li = 0; li < inst.layers.size(); ++li) {
      if (pitches.empty() && inst.layers[li].Pitched())
        Fail(Index(p, 1), "\"x\" needs a noise instrument or a layer with a fixed \"freq\"");
    }
    for (int64_t r = 0; r < repeats; ++r) {
      // Multiplied out from `start` each time rather than summed, so rounding error does not build
      // up over many repeats.
      double at = start + r * every + time;
      if (until >= 0 && at >= until) continue;
      // At 120 bpm, beat 3 is 1.5 s, or sample 66150. The gate is rounded the same way but is at
      // least one sample, so a very short note still sounds.
      int64_t s0 = int64_t(std::llround(at * clip.unit * kRate));
      int64_t gate = std::max<int64_t>(1, int64_t(std::llround(len * clip.unit * kRate)));
      // "x" has no pitches but still makes one voice, marked by a negative `midi`.
      size_t chord = std::max<size_t>(1, pitches.size());
      for (size_t c = 0; c < chord; ++c) {
        Voice v;
        v.inst = &inst;
        v.start = s0;
        v.gate = gate;
        v.midi = pitches.empty() ? -1 : pitches[c] + transpose;
        v.amp = float(clip.gain * gain * velocity);
        // Built from indices and not from a running counter, so a skipped repeat or a dropped
        // silent voice does not shift the noise of the others.
        v.seed = HashCombine(
            HashCombine(HashCombine(HashCombine(clip.seed, trackIndex), i), uint64_t(r)), c);
        // Voices with zero gain or velocity are left out. They do not count towards the limit, nor
        // do they lengthen a clip whose length comes from its last note.
        if (v.amp > 0) clip.voices.push_back(v);
        if (clip.voices.size() > kMaxVoices)
          Fail(p, "more than " + std::to_string(kMaxVoices) + " notes in the clip");
      }
    }
  }
  clip.tracks.back().end = clip.voices.size();
}

}  // namespace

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
    // The limit is in beats: at 120 bpm, 600 s allows 1200 of them.
    clip.length = Positive(doc["beats"], "beats", kMaxSeconds / clip.unit);
  } else {
    if (doc.contains("beats")) Fail("beats", "needs \"bpm\"; without a tempo, give \"seconds\"");
    // Without "seconds" the length stays at -1, and Length works it out from the voices.
    if (doc.contains("seconds")) clip.length = Positive(doc["seconds"], "seconds", kMaxSeconds);
  }
  if (doc.contains("loop")) {
    if (!doc["loop"].is_boolean())
      Fail("loop", "expected true or false, found " + Short(doc["loop"]));
    clip.loop = doc["loop"].get<bool>();
    // Has to follow the length parsing above. Tails wrap round at the clip's end, so a loop needs
    // that end fixed.
    if (clip.loop && clip.length < 0) Fail("loop", "a loop needs \"beats\" or \"seconds\"");
  }
  Field(doc, "", "gain", clip.gain, 0, 8);
  if (doc.contains("level")) {
    clip.hasLevel = true;
    clip.level = Number(doc["level"], "level", -60, -3);
  }
  if (doc.contains("seed")) {
    // The parser stores whole numbers without a minus sign as unsigned, so this refuses -1 and 7.0
    // alike, and get<uint64_t> cannot wrap.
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
  // An upper bound: 2 shared instruments and 3 tracks reserve 5 slots, and a track that refers to
  // a shared one leaves its slot unused.
  clip.instruments.reserve((instruments ? instruments->size() : 0) + tracks->size());
  if (instruments) {
    for (auto it = instruments->begin(); it != instruments->end(); ++it) {
      // Shared instruments are parsed even if no track uses them, so their mistakes are reported
      // too. They come before the tracks so that names can be looked up.
      clip.instruments.push_back(ParseInstrument(*it, Join("instruments", it.key())));
      named[it.key()] = clip.instruments.size() - 1;
    }
  }
  for (size_t t = 0; t < tracks->size(); ++t)
    ParseTrack((*tracks)[t], Index("tracks", t), t, named, clip);
  // Elision or a move keeps the instrument buffer, so the pointers stay good. A copied Clip would
  // have voices pointing into the original's instruments.
  return clip;
}

}  // namespace synth

// The first character is always taken as the letter, so "bb4" is B flat: 11 - 1 = 10, plus (4 + 1)
// * 12, gives 70.
std::optional<int> ParseNoteName(std::string_view name) {
  // Semitones above C, because octave numbers change at C; hence A and B come out highest.
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty()) return std::nullopt;
  char letter = name[0];
  if (letter >= 'a' && letter <= 'g') letter = char(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSteps[letter - 'A'];
  size_t i = 1;
  int accidentals = 0;
  // A third accidental is left unread, and the digit check below then rejects the name.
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
  // Exactly one character must remain, and it must be a digit: "C" and "C10" both fail. The length
  // is compared first, so name[i] is not read past the end.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
  int octave = name[i] - '0';
  if (negative) {
    if (octave != 1) return std::nullopt;
    octave = -1;
  }
  // An accidental may cross the octave: "Cb4" gives 60 - 1 = 59, the same as "B3". At the edges
  // "G9" is 127 and passes, while "G#9" and "Cb-1" fall outside and fail.
  int midi = (octave + 1) * 12 + semitone;
  if (midi < 0 || midi > 127) return std::nullopt;
  return midi;
}

bool LoadSoundFile(const std::string& path, AudioClip& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json doc;
  try {
    // Exceptions are switched on, so malformed text, an empty file included, arrives in the catch
    // below.
    doc = nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    error = path + ": " + e.what();
    return false;
  }
  if (!SynthesizeClip(doc, out, error)) {
    // SynthesizeClip's error holds just the JSON path and message, so the file goes in front, as
    // in "kick.json: tracks: missing".
    error = path + ": " + error;
    return false;
  }
  // Set last, so a failed load does not touch the name.
  out.name = std::filesystem::path(path).stem().string();
  return true;
}

}  // namespace orv
