// The sound report: every effect and piece the game ships, rendered the way the game
// plays it (effects through the game's synthesiser, music decoded from its Ogg stream by
// libvorbisfile, the decoder SDL2_mixer plays it with), with the figures a mix is
// judged by:
//
//   true peak      dBFS, 4x oversampled (ITU-R BS.1770-4); every shipped clip <= -1
//   loudness       integrated, LUFS (EBU R 128 gating); music at -18 +- 2; for a piece
//                  that loops, over the part that repeats
//   seam           for a loop: the largest difference between the 20 ms before the loop's
//                  end and the 20 ms before its start, dB below full scale. The stream
//                  repeats LOOPSTART..LOOPSTART+LOOPLENGTH, so what plays into the jump
//                  should be what played into LOOPSTART the first time. Both stretches
//                  carry their own Vorbis coding noise, which sets the floor (about -25 to
//                  -45 dB at 56 kbit/s); music_render prints the figure before coding
//   jump           the loop seam's jump: how far the first sample after it lands from the
//                  line through the last two before it, dB, beside the same figure at the
//                  99.9th percentile of the whole piece (a click would stand out above it)
//   full scale     16-bit samples at +-32767 (clipping)
//   centroid, >5k  spectral centroid in Hz and the share of energy above 5 kHz
//
//   sound_report [--content DIR] [--raw FILE.raw]...
//
// --raw reads what SDL's disk audio driver wrote (16-bit mono at 44.1 kHz, the device
// format the game opens) and prints the same figures plus the number of clipped bursts.
// Exit status 1 when a shipped clip's true peak is above -1 dBFS or a raw capture clips.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/audio_measure.h"
#include "engine/core/synth.h"
#include "ogg_io.h"

namespace fs = std::filesystem;
using namespace orv::audio;

namespace {

constexpr int kRate = 44100;
constexpr double kCeilingDb = -1.0;

std::vector<int16_t> ToInt16(const std::vector<float>& x) {
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i)
    out[i] = int16_t(std::lround(std::clamp(double(x[i]) * 32768.0, -32768.0, 32767.0)));
  return out;
}

struct Row {
  std::string name, kind;
  double seconds = 0, truePeak = 0, lufs = 0;
  std::string loop = "-", seam = "-", step = "-";
  size_t fullScale = 0;
  Spectrum spectrum;
};

void Print(const Row& r) {
  std::printf("%-20s %-6s %7.2f  %-14s %7.2f %7.1f  %7s %-13s %6zu %7.0f %6.2f%%\n", r.name.c_str(), r.kind.c_str(),
              r.seconds, r.loop.c_str(), ToDb(r.truePeak), r.lufs, r.seam.c_str(), r.step.c_str(), r.fullScale,
              r.spectrum.centroidHz, 100 * r.spectrum.shareAbove);
}

Row Measure(const std::string& name, const std::string& kind, const std::vector<float>& x, size_t loopStart,
            size_t loopLength) {
  Row r;
  r.name = name;
  r.kind = kind;
  r.seconds = double(x.size()) / kRate;
  r.truePeak = TruePeak(x);
  std::vector<int16_t> pcm = ToInt16(x);
  r.fullScale = FullScaleCount(pcm.data(), pcm.size());
  r.spectrum = MeasureSpectrum(x, kRate, 5000);
  if (loopLength > 0 && loopStart + loopLength <= x.size()) {
    const size_t end = loopStart + loopLength;
    r.lufs = IntegratedLoudness(std::vector<float>(x.begin() + long(loopStart), x.begin() + long(end)), kRate);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f+%.2f", double(loopStart) / kRate, double(loopLength) / kRate);
    r.loop = text;
    const size_t window = std::min<size_t>(kRate / 50, loopStart);
    double diff = 0;
    for (size_t i = 1; i <= window; ++i) diff = std::max(diff, double(std::abs(x[end - i] - x[loopStart - i])));
    std::snprintf(text, sizeof text, "%.1f", ToDb(diff));
    r.seam = text;
    // How far the sample after the jump lands from where the wave was heading (a straight
    // line through the last two), beside the same miss at the 99.9th percentile of every
    // sample of the piece: a click stands out above it.
    auto miss = [&](size_t next, size_t at) { return std::abs(x[next] - (2 * x[at] - x[at - 1])); };
    std::vector<float> misses;
    misses.reserve(x.size());
    for (size_t i = 2; i < x.size(); ++i) misses.push_back(miss(i, i - 1));
    std::nth_element(misses.begin(), misses.begin() + long(misses.size() * 999 / 1000), misses.end());
    const double typical = misses[misses.size() * 999 / 1000];
    std::snprintf(text, sizeof text, "%.1f/%.1f", ToDb(miss(loopStart, end - 1)), ToDb(typical));
    r.step = text;
  } else {
    r.lufs = IntegratedLoudness(x, kRate);
  }
  return r;
}

bool ReportRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    std::fprintf(stderr, "sound_report: %s: empty or missing\n", path.c_str());
    return false;
  }
  std::vector<int16_t> pcm(bytes.size() / 2);
  std::copy_n(bytes.data(), pcm.size() * 2, reinterpret_cast<char*>(pcm.data()));
  const std::vector<float> x = ToFloat(pcm.data(), pcm.size());
  Row r = Measure(fs::path(path).filename().string(), "output", x, 0, 0);
  // Bursts: runs of full-scale samples less than 10 ms apart count as one.
  size_t bursts = 0, last = 0;
  bool any = false;
  for (size_t i = 0; i < pcm.size(); ++i)
    if (pcm[i] >= 32767 || pcm[i] <= -32767) {
      if (!any || i - last > kRate / 100) ++bursts;
      any = true;
      last = i;
    }
  Print(r);
  std::printf("%-20s sample peak %.2f dBFS, %zu full-scale samples in %zu bursts\n", "", ToDb(SamplePeak(x)),
              r.fullScale, bursts);
  return r.fullScale == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string content = ORVELLE_SOURCE_CONTENT_DIR;
  std::vector<std::string> raws;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--content" || a == "--raw") && i + 1 < argc) (a == "--raw" ? raws.emplace_back(argv[++i]) : content = argv[++i]);
    else {
      std::fprintf(stderr, "usage: sound_report [--content DIR] [--raw FILE.raw]...\n");
      return 2;
    }
  }
  std::printf("%-20s %-6s %7s  %-14s %7s %7s  %7s %-13s %6s %7s %7s\n", "clip", "kind", "seconds", "loop (s)",
              "TP dBFS", "LUFS", "seam dB", "jump/p99.9", "fullsc", "cent Hz", ">5 kHz");
  bool ok = true;
  if (raws.empty()) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(content) / "sound", ec))
      if (e.path().extension() == ".json" || e.path().extension() == ".ogg") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::string error;
      Row r;
      if (f.extension() == ".json") {
        orv::AudioClip clip;
        if (!orv::LoadSoundFile(f.string(), clip, error)) {
          std::fprintf(stderr, "sound_report: %s\n", error.c_str());
          ok = false;
          continue;
        }
        r = Measure(f.stem().string(), "effect", ToFloat(clip.samples.data(), clip.samples.size()), 0, 0);
      } else {
        OggClip ogg;
        if (!DecodeOgg(f.string(), ogg, error) || ogg.channels != 1 || ogg.rate != kRate) {
          std::fprintf(stderr, "sound_report: %s\n", error.empty() ? (f.string() + ": not mono 44.1 kHz").c_str() : error.c_str());
          ok = false;
          continue;
        }
        size_t loopStart = 0, loopLength = 0;
        if (ogg.comments.count("LOOPSTART")) loopStart = std::stoul(ogg.comments["LOOPSTART"]);
        if (ogg.comments.count("LOOPLENGTH")) loopLength = std::stoul(ogg.comments["LOOPLENGTH"]);
        r = Measure(f.stem().string(), "music", ogg.samples, loopStart, loopLength);
      }
      Print(r);
      if (ToDb(r.truePeak) > kCeilingDb) {
        std::fprintf(stderr, "sound_report: %s: true peak %.2f dBFS is above %.0f dBFS\n", r.name.c_str(),
                     ToDb(r.truePeak), kCeilingDb);
        ok = false;
      }
    }
  }
  for (auto& raw : raws) ok = ReportRaw(raw) && ok;
  return ok ? 0 : 1;
}
