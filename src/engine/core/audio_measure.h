#pragma once
// Level measurements for the synthesiser, the sound tools and tests: the figures a mastering engineer
// reads off a meter, computed the way ITU-R BS.1770-4 and EBU R 128 define them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv::audio {

// Integrated loudness of a mono signal, LUFS (K-weighted, 400 ms blocks with 75 %
// overlap, absolute gate at -70 LUFS and relative gate 10 LU below). A mono channel
// weighs 1, as in ffmpeg's ebur128 filter. Returns -70 or lower for silence.
double IntegratedLoudness(const std::vector<float>& samples, int rate);

// Largest absolute value of the signal upsampled 4x (a 48-tap interpolator per the
// standard's annex), in linear full scale: catches the peaks between samples that a
// DAC or a resampler reconstructs. With a `floor`, only the stretches next to a sample
// at or above it are looked at: much faster, and exact wherever a peak could pass a
// ceiling twice the floor (band-limited audio does not overshoot its samples by 6 dB).
double TruePeak(const std::vector<float>& samples, double floor = 0);

// Sample peak, linear.
double SamplePeak(const std::vector<float>& samples);

// Samples at full scale (|value| >= 32767 in 16 bits): the mark of clipping.
size_t FullScaleCount(const int16_t* samples, size_t count);

// Spectral centroid (Hz) and the share of energy above `splitHz` (0..1), over
// 4096-sample frames: a measured stand-in for "bright" and "thin".
struct Spectrum {
  double centroidHz = 0;
  double shareAbove = 0;
};
Spectrum MeasureSpectrum(const std::vector<float>& samples, int rate, double splitHz);

double ToDb(double linear);  // 20 log10, floored at -200

std::vector<float> ToFloat(const int16_t* samples, size_t count);

}  // namespace orv::audio
