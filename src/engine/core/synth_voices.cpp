// Voices and filters: every note rendered by its instrument's oscillators, envelopes
// and filters, and mixed track by track.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/core/synth_internal.h"

namespace orv {

namespace synth {

namespace {

constexpr double kLn1000 = 6.907755278982137;  // decay and release reach -60 dB on time
// How long a track filter may ring on after its last note: 0.1 s, by which time a
// one-pole filter above 20 Hz has died away by more than 100 dB.
constexpr int64_t kFilterRing = 4410;
// Notes are mixed in chunks of this many samples, so the working set stays in cache.
constexpr int kChunk = 4096;

// ---- rendering ---------------------------------------------------------------------
//
// Notes render in blocks of kBlock samples: oscillators and envelopes are written so
// the compiler can vectorise them, and only the filters run sample by sample.

// The oscillator loops must vectorise, and GCC (which honours FP traps by default)
// will not turn float comparisons into selects. So they avoid comparisons: fractions
// come from int conversion (phases are never negative) and choices are bit masks.
inline float Frac(float x) { return x - float(int32_t(x)); }
inline float KeepIf(float x, bool keep) {
  return BitCast<float>(BitCast<uint32_t>(x) & (0u - uint32_t(keep)));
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

}  // namespace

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

}  // namespace synth

double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69) / 12); }

}  // namespace orv
