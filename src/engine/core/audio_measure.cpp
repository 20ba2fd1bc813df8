/*
 * Measures levels of mono samples with full scale at 1: loudness by filtering and gating, peaks by
 * scanning and by interpolation, and brightness by a Fourier transform. 16-bit audio is converted
 * to floats first, except for the clipping count, which reads it directly. Nothing is kept between
 * calls but the interpolation table of TruePeak, built on first use.
 */
#include "engine/core/audio_measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace orv::audio {
namespace {

// A second-order filter with its coefficients already divided by a0. z1 and z2 carry the past of
// the signal, so each signal needs its own filter, fed in order.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double Step(double x) {
    double y = b0 * x + z1;
    // Must come before the next line, since it needs the z2 of the previous sample.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The K-weighting pre-filter and RLB high-pass, derived for any rate from the analog
// prototypes (the standard lists the 48 kHz coefficients only).
void KWeighting(int rate, Biquad& shelf, Biquad& highPass) {
  const double pi = std::numbers::pi;
  {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent pre-warps the frequency for the bilinear transform, so the corner stays at f0
    // whatever the rate.
    const double k = std::tan(pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
}

}  // namespace

// 0.5 gives about -6.02. The floor joins smoothly, as 1e-10 is itself -200 dB.
double ToDb(double linear) { return linear > 1e-10 ? 20.0 * std::log10(linear) : -200.0; }

std::vector<float> ToFloat(const int16_t* samples, size_t count) {
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = float(samples[i]) / 32768.0f;
  return out;
}

double IntegratedLoudness(const std::vector<float>& samples, int rate) {
  Biquad shelf{}, highPass{};
  KWeighting(rate, shelf, highPass);
  const size_t step = size_t(rate) / 10;  // 100 ms: a quarter of a block
  std::vector<double> quarters;          // mean square of each 100 ms
  double sum = 0, all = 0;
  size_t n = 0;
  for (float s : samples) {
    const double y = highPass.Step(shelf.Step(s));
    sum += y * y;
    all += y * y;
    if (++n == step) {
      quarters.push_back(sum / double(step));
      sum = 0;
      n = 0;
    }
  }
  std::vector<double> blocks;
  // A block is four quarters in a row and starts anew every 100 ms: 1 s has 10 quarters and so 7
  // blocks. An unfinished last quarter is left out.
  for (size_t i = 3; i < quarters.size(); ++i)
    blocks.push_back((quarters[i] + quarters[i - 1] + quarters[i - 2] + quarters[i - 3]) / 4.0);
  // Shorter than a block (a click, a tick): the whole clip is the one block.
  if (blocks.empty() && !samples.empty()) blocks.push_back(all / double(samples.size()));
  auto loudness = [](double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20)); };
  auto gatedMean = [&](double gate) {
    double total = 0;
    size_t count = 0;
    for (double b : blocks)
      if (loudness(b) > gate) {
        total += b;
        ++count;
      }
    return count ? total / double(count) : 0.0;
  };
  const double absolute = gatedMean(-70.0);
  if (absolute <= 0) return -200.0;
  // The second gate hangs on the mean of what passed the first, so silence does not lower it.
  // Equal numbers of blocks at -20 and -35 average about -22.9; the gate falls at -32.9, drops the
  // quiet ones and leaves -20.
  const double relative = gatedMean(loudness(absolute) - 10.0);
  return relative > 0 ? loudness(relative) : -200.0;
}

double TruePeak(const std::vector<float>& samples, double floor) {
  // 4 phases x 12 taps of a Kaiser-windowed sinc (beta 8): passband flat to 20 kHz at
  // 44.1 kHz within 0.1 dB, the accuracy the standard's annex asks for.
  constexpr int kPhases = 4, kTaps = 12;
  static const auto table = [] {
    std::vector<double> h(kPhases * kTaps);
    auto bessel0 = [](double x) {
      double sum = 1, term = 1;
      for (int k = 1; k < 30; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
      }
      return sum;
    };
    const double beta = 8.0, half = kTaps / 2.0;
    for (int p = 0; p < kPhases; ++p)
      for (int t = 0; t < kTaps; ++t) {
        // Phase p estimates the signal p/4 of the way from one sample to the next.
        const double x = (t - half + 1) - double(p) / kPhases;  // taps at offsets -5..6
        const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double r = x / (half + 0.5);
        const double w = std::abs(r) >= 1 ? 0.0 : bessel0(beta * std::sqrt(1 - r * r)) / bessel0(beta);
        h[p * kTaps + t] = sinc * w;
      }
    return h;
  }();
  // The samples themselves are phase 0, so the loop below starts at phase 1.
  double peak = SamplePeak(samples);
  const long n = long(samples.size());
  for (long i = 0; i < n; ++i) {
    // This step covers only the gap between samples i and i + 1, so it may be skipped only when
    // both ends are below the floor.
    if (floor > 0 && std::abs(samples[size_t(i)]) < floor && (i + 1 >= n || std::abs(samples[size_t(i + 1)]) < floor))
      continue;
    for (int p = 1; p < kPhases; ++p) {
      double acc = 0;
      for (int t = 0; t < kTaps; ++t) {
        const long j = i + t - kTaps / 2 + 1;
        // Samples beyond either end count as silence.
        if (j >= 0 && j < n) acc += table[p * kTaps + t] * samples[size_t(j)];
      }
      peak = std::max(peak, std::abs(acc));
    }
  }
  return peak;
}

double SamplePeak(const std::vector<float>& samples) {
  double peak = 0;
  for (float s : samples) peak = std::max(peak, double(std::abs(s)));
  return peak;
}

size_t FullScaleCount(const int16_t* samples, size_t count) {
  size_t n = 0;
  for (size_t i = 0; i < count; ++i) n += samples[i] >= 32767 || samples[i] <= -32767;
  return n;
}

// Only whole frames are measured: a tail is dropped, and a clip under 4096 samples gives zeros.
Spectrum MeasureSpectrum(const std::vector<float>& samples, int rate, double splitHz) {
  constexpr size_t kFrame = 4096;
  std::vector<std::complex<double>> buf(kFrame);
  double weighted = 0, total = 0, above = 0;
  for (size_t start = 0; start + kFrame <= samples.size(); start += kFrame) {
    for (size_t i = 0; i < kFrame; ++i) {
      // The Hann window fades the frame's edges, so a tone that does not fit the frame evenly
      // leaks less into other bins.
      const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / kFrame);
      buf[i] = samples[start + i] * w;
    }
    // In-place radix-2 FFT.
    for (size_t i = 1, j = 0; i < kFrame; ++i) {
      size_t bit = kFrame >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      // j is i with its bits reversed. Swapping only when i < j keeps each pair from being swapped
      // back.
      if (i < j) std::swap(buf[i], buf[j]);
    }
    for (size_t len = 2; len <= kFrame; len <<= 1) {
      const std::complex<double> wl = std::polar(1.0, -2 * std::numbers::pi / double(len));
      for (size_t i = 0; i < kFrame; i += len) {
        std::complex<double> w = 1;
        for (size_t k = 0; k < len / 2; ++k) {
          auto u = buf[i + k], v = buf[i + k + len / 2] * w;
          buf[i + k] = u + v;
          buf[i + k + len / 2] = u - v;
          w *= wl;
        }
      }
    }
    // Bin 0 is the constant offset, and the upper half mirrors the lower for real input. At 44100
    // Hz bin 100 is about 1077 Hz.
    for (size_t k = 1; k < kFrame / 2; ++k) {
      const double hz = double(k) * rate / kFrame, e = std::norm(buf[k]);
      weighted += hz * e;
      total += e;
      if (hz >= splitHz) above += e;
    }
  }
  if (total <= 0) return {};
  return {weighted / total, above / total};
}

}  // namespace orv::audio
