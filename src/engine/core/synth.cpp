// The loudness and the limiter, and the entry point that runs all three parts: parse,
// mix, then level and limit.
#include "engine/core/synth.h"

#include "engine/core/audio_measure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/synth_internal.h"

namespace orv {

namespace synth {

namespace {

constexpr double kLevelWindow = 0.4;           // seconds, for the loudness measure
constexpr double kMaxLimiting = 0.5;           // at most 6 dB of peak limiting
constexpr double kLimiterAttack = 0.0015;      // seconds of look-ahead
constexpr double kLimiterRelease = 0.08;
constexpr double kEndFade = 0.003;  // seconds: one-shots fade out over their last 3 ms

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
          m = std::max(m, BitCast<int32_t>(v[i]) & 0x7FFFFFFF);
          sumBlock += v[i];
          squaresBlock += v[i] * v[i];
        }
      }
      a.blockPeak[size_t(j)] = BitCast<float>(m);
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

// The clip's length in samples: its stated length, or until its last note has died away.
int64_t Length(const Clip& clip) {
  int64_t n = 0;
  if (clip.length >= 0) {
    n = int64_t(std::llround(clip.length * clip.unit * kRate));
  } else {
    for (const Voice& v : clip.voices) n = std::max(n, v.start + VoiceLength(v));
    n = std::min(n, int64_t(kMaxSeconds * kRate));
  }
  if (n <= 0) Fail("", "the clip is empty (no notes and no length)");
  return n;
}

void Render(const Clip& clip, AudioClip& out) {
  const int64_t n = Length(clip);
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

}  // namespace synth

bool MeasureClip(const nlohmann::json& doc, AudioClip& out, std::string& error) {
  try {
    const synth::Clip clip = synth::ParseClip(doc);
    out.sampleRate = synth::kRate;
    out.frames = size_t(synth::Length(clip));
    out.samples.clear();
    return true;
  } catch (const synth::SynthError& e) {
    error = e.path.empty() ? e.what : e.path + ": " + e.what;
    return false;
  }
}

bool SynthesizeClip(const nlohmann::json& doc, AudioClip& out, std::string& error) {
  try {
    synth::Clip clip = synth::ParseClip(doc);
    synth::Render(clip, out);
    return true;
  } catch (const synth::SynthError& e) {
    error = e.path.empty() ? e.what : e.path + ": " + e.what;
    return false;
  }
}

}  // namespace orv
