// Renders the game's music: each Standard MIDI File written by
// content/sound/music/compose.py is played through FluidSynth with a General MIDI
// SoundFont, mixed to mono, levelled to -18 LUFS with its true peak under -1 dBFS, and
// written as an Ogg Vorbis stream (content/sound/<name>.ogg) that SDL2_mixer streams.
//
// Loops are rendered seamless: the looping part is played twice in a row and the file
// keeps the second start, so the notes and reverb still ringing from the end are already
// sounding where the loop comes round; its last second fades into the first pass. The stream's LOOPSTART / LOOPLENGTH comments
// (SDL2_mixer reads them) mark that part to the sample.
//
//   music_render [--soundfont FILE] [--quality Q] [--content DIR] [NAME ...]
//
// Without names it renders every .mid in DIR/sound/music. Each stream records the
// MIDI file's hash (ORVELLE_SOURCE), so a test can tell a stream that is out of date.
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/audio_measure.h"
#include "music_source.h"
#include "ogg_io.h"

namespace fs = std::filesystem;
using namespace orv::audio;

namespace {

constexpr int kRate = 44100;
constexpr double kTargetLufs = -18.0;
constexpr double kCeilingDb = -1.5;   // before encoding; the decoded stream must stay under -1
constexpr double kShippedCeilingDb = -1.0;
constexpr double kLoopLead = 4.0;     // seconds: longer than any tail still ringing at the loop
constexpr double kMaxTail = 6.0;      // seconds a piece played once may ring on after its end

struct MidiEvent {
  double seconds = 0;
  int64_t frame = -1;  // where it plays in the performance, in samples
  int order = 0;  // within one instant: setup, then note-offs, then note-ons
  uint8_t status = 0, a = 0, b = 0;
};

struct Song {
  std::vector<MidiEvent> events;
  double loopStart = -1;  // seconds; < 0: played once
  double end = -1;
};

uint32_t ReadVar(const std::vector<uint8_t>& d, size_t& p, size_t end) {
  uint32_t v = 0;
  for (int i = 0; i < 4 && p < end; ++i) {
    uint8_t c = d[p++];
    v = (v << 7) | (c & 0x7F);
    if (!(c & 0x80)) break;
  }
  return v;
}

bool ParseMidi(const std::vector<uint8_t>& d, Song& song, std::string& error) {
  auto be32 = [&](size_t p) { return uint32_t(d[p]) << 24 | uint32_t(d[p + 1]) << 16 | uint32_t(d[p + 2]) << 8 | d[p + 3]; };
  auto be16 = [&](size_t p) { return uint32_t(d[p]) << 8 | d[p + 1]; };
  if (d.size() < 14 || std::memcmp(d.data(), "MThd", 4) != 0) {
    error = "not a Standard MIDI File";
    return false;
  }
  const uint32_t tracks = be16(10), ppq = be16(12);
  if (ppq == 0 || (ppq & 0x8000)) {
    error = "only tempo-based MIDI files are supported";
    return false;
  }
  struct TickEvent {
    uint64_t tick;
    int order;
    uint8_t status, a, b;
    uint32_t tempo;  // for tempo events
    int marker;      // 1 loop, 2 end
  };
  std::vector<TickEvent> all;
  size_t p = 8 + be32(4);
  for (uint32_t t = 0; t < tracks; ++t) {
    if (p + 8 > d.size() || std::memcmp(&d[p], "MTrk", 4) != 0) {
      error = "track " + std::to_string(t) + " is missing";
      return false;
    }
    const size_t end = p + 8 + be32(p + 4);
    if (end > d.size()) {
      error = "track " + std::to_string(t) + " runs past the file's end";
      return false;
    }
    p += 8;
    uint64_t tick = 0;
    uint8_t running = 0;
    while (p < end) {
      tick += ReadVar(d, p, end);
      if (p >= end) break;
      uint8_t status = d[p];
      if (status == 0xFF) {
        const uint8_t kind = d[p + 1];
        p += 2;
        const uint32_t len = ReadVar(d, p, end);
        if (kind == 0x51 && len == 3)
          all.push_back({tick, 0, 0, 0, 0, uint32_t(d[p]) << 16 | uint32_t(d[p + 1]) << 8 | d[p + 2], 0});
        if (kind == 0x06) {
          std::string text(d.begin() + long(p), d.begin() + long(p + len));
          if (text == "loop") all.push_back({tick, 0, 0, 0, 0, 0, 1});
          if (text == "end") all.push_back({tick, 0, 0, 0, 0, 0, 2});
        }
        p += len;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        ++p;
        p += ReadVar(d, p, end);
        continue;
      }
      if (status & 0x80) {
        running = status;
        ++p;
      } else {
        status = running;
      }
      const uint8_t kind = status & 0xF0;
      const bool oneByte = kind == 0xC0 || kind == 0xD0;
      const uint8_t a = d[p], b = oneByte ? 0 : d[p + 1];
      p += oneByte ? 1 : 2;
      int order = 0;
      if (kind == 0x80 || (kind == 0x90 && b == 0)) order = 1;
      else if (kind == 0x90) order = 2;
      all.push_back({tick, order, status, a, b, 0, 0});
    }
    p = end;
  }
  std::stable_sort(all.begin(), all.end(), [](const TickEvent& x, const TickEvent& y) { return x.tick < y.tick; });
  double seconds = 0;
  uint64_t lastTick = 0;
  double perTick = 0.5 / ppq;  // 120 bpm until told
  for (auto& e : all) {
    seconds += double(e.tick - lastTick) * perTick;
    lastTick = e.tick;
    if (e.tempo) perTick = e.tempo / 1e6 / ppq;
    else if (e.marker == 1) song.loopStart = seconds;
    else if (e.marker == 2) song.end = seconds;
    else if (e.status) song.events.push_back({seconds, -1, e.order, e.status, e.a, e.b});
  }
  if (song.end < 0) {
    error = "no \"end\" marker";
    return false;
  }
  std::stable_sort(song.events.begin(), song.events.end(), [](const MidiEvent& x, const MidiEvent& y) {
    return x.seconds != y.seconds ? x.seconds < y.seconds : x.order < y.order;
  });
  return true;
}

void Send(fluid_synth_t* synth, const MidiEvent& e) {
  const int ch = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, ch, e.a); break;
    case 0x90:
      if (e.b) fluid_synth_noteon(synth, ch, e.a, e.b);
      else fluid_synth_noteoff(synth, ch, e.a);
      break;
    case 0xB0: fluid_synth_cc(synth, ch, e.a, e.b); break;
    case 0xC0: fluid_synth_program_change(synth, ch, e.a); break;
    case 0xE0: fluid_synth_pitch_bend(synth, ch, e.a | (e.b << 7)); break;
    default: break;
  }
}

// Plays `events` (already in performance order, times in seconds) for `seconds`, mono.
std::vector<float> Perform(const std::string& soundfont, const std::vector<MidiEvent>& events, double seconds,
                           std::string& error) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", kRate);
  fluid_settings_setint(settings, "synth.chorus.active", 0);  // its LFO would differ across a loop
  fluid_settings_setint(settings, "synth.reverb.active", 1);
  fluid_settings_setint(settings, "synth.polyphony", 512);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_settings_setnum(settings, "synth.gain", 0.5);
  fluid_synth_t* synth = new_fluid_synth(settings);
  std::vector<float> mono;
  if (!synth || fluid_synth_sfload(synth, soundfont.c_str(), 1) == FLUID_FAILED) {
    error = soundfont + ": FluidSynth cannot load this SoundFont";
  } else {
    const size_t total = size_t(std::ceil(seconds * kRate));
    mono.resize(total);
    std::vector<float> left(total), right(total);
    size_t next = 0, at = 0;
    while (at < total) {
      while (next < events.size() && size_t(events[next].frame) <= at) Send(synth, events[next++]);
      size_t until = total;
      if (next < events.size()) until = std::min(total, size_t(events[next].frame));
      const int n = int(std::min<size_t>(until - at, 64));
      fluid_synth_write_float(synth, n, left.data(), int(at), 1, right.data(), int(at), 1);
      at += size_t(n);
    }
    for (size_t i = 0; i < total; ++i) mono[i] = 0.5f * (left[i] + right[i]);
  }
  if (synth) delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return mono;
}

// Holds the 4x-oversampled peak under `ceiling` with a gain that reaches its floor
// 2 ms ahead of a peak and recovers over 80 ms: a mastering limiter, used only where
// the loudness target would push a peak over.
void Limit(std::vector<float>& x, double ceiling) {
  const size_t n = x.size();
  std::vector<float> need(n, 1.0f);
  bool any = false;
  for (size_t i = 0; i + 1 < n; ++i) {
    // A cheap inter-sample estimate: the largest of the samples and the cubic midpoint.
    const float a = i ? x[i - 1] : 0, b = x[i], c = x[i + 1], d = i + 2 < n ? x[i + 2] : 0;
    const float mid = (-a + 9 * b + 9 * c - d) / 16;
    const float peak = std::max({std::abs(b), std::abs(mid)});
    if (peak > ceiling) {
      need[i] = float(ceiling / peak);
      any = true;
    }
  }
  if (!any) return;
  const size_t ahead = size_t(0.002 * kRate);
  const double release = 1.0 - std::exp(-1.0 / (0.08 * kRate));
  std::vector<float> g(n);
  // Backward pass: the gain falls ahead of a peak; forward pass: it recovers after it.
  float carry = 1;
  for (size_t i = n; i-- > 0;) {
    carry = std::min(need[i], carry + (1.0f - carry) / float(ahead));
    g[i] = carry;
  }
  carry = 1;
  for (size_t i = 0; i < n; ++i) {
    carry = std::min(g[i], float(carry + (1.0 - carry) * release));
    x[i] *= carry;
  }
}

bool RenderOne(const fs::path& midiPath, const fs::path& outPath, const std::string& soundfont, float quality) {
  std::ifstream in(midiPath, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Song song;
  std::string error;
  if (bytes.empty() || !ParseMidi(bytes, song, error)) {
    std::fprintf(stderr, "music_render: %s: %s\n", midiPath.c_str(), error.empty() ? "cannot read" : error.c_str());
    return false;
  }
  const bool loops = song.loopStart >= 0;
  std::vector<MidiEvent> performance;
  double length = 0;
  size_t loopStart = 0, loopLength = 0;
  auto frameOf = [](double seconds) { return int64_t(std::llround(seconds * kRate)); };
  for (auto& e : song.events)
    if (e.seconds < song.end || (e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.b == 0)) {
      performance.push_back(e);
      performance.back().frame = frameOf(e.seconds);
    }
  if (loops) {
    // FluidSynth starts a note at the next 64-sample block of its own, so the second pass
    // is moved by a whole number of blocks: its notes then fall on the same place in the
    // block as the first pass's, and the two passes match sample for sample once the
    // first one's tails have died. The loop is at most 0.7 ms off the written tempo.
    constexpr int64_t kBlock = 64;
    const int64_t span = std::max<int64_t>(kBlock, (frameOf(song.end - song.loopStart) + kBlock / 2) / kBlock * kBlock);
    // Again from the loop's start, for kLoopLead seconds, then every note let go.
    for (auto& e : song.events)
      if (e.seconds >= song.loopStart && e.seconds < song.loopStart + kLoopLead) {
        performance.push_back(e);
        performance.back().frame = frameOf(e.seconds) + span;
      }
    const int64_t start = frameOf(song.loopStart) + frameOf(kLoopLead);
    for (int ch = 0; ch < 16; ++ch) performance.push_back({0, start + span, 1, uint8_t(0xB0 | ch), 123, 0});
    loopStart = size_t(start);
    loopLength = size_t(span);
    length = double(start + span) / kRate;
  } else {
    length = song.end + kMaxTail;
  }
  std::stable_sort(performance.begin(), performance.end(), [](const MidiEvent& x, const MidiEvent& y) {
    return x.frame != y.frame ? x.frame < y.frame : x.order < y.order;
  });
  std::vector<float> pcm = Perform(soundfont, performance, length, error);
  if (pcm.empty()) {
    std::fprintf(stderr, "music_render: %s\n", error.c_str());
    return false;
  }
  if (loops) {
    pcm.resize(loopStart + loopLength);
    // The reverb's delay lines are modulated and never run the same twice, so the two
    // passes still differ a little under the notes: over the loop's last second, fade
    // from the second pass to the first pass at the same point of the music. The stream
    // then reaches the loop's end sounding exactly as it did when it reached LOOPSTART.
    const size_t fade = std::min<size_t>(kRate, loopStart);
    for (size_t i = 0; i < fade; ++i) {
      const float w = float(i + 1) / float(fade);
      const size_t to = loopStart + loopLength - fade + i, from = loopStart - fade + i;
      pcm[to] = (1 - w) * pcm[to] + w * pcm[from];
    }
    // Half a second more after the loop's end, as it goes on after the jump: the last
    // block of a Vorbis stream is coded less cleanly, and the loop never plays it.
    const size_t more = std::min<size_t>(kRate / 2, loopLength);
    for (size_t i = 0; i < more; ++i) pcm.push_back(pcm[loopStart + i]);
  } else {
    // Ring on past the end until the tail is 60 dB down, then fade the last 50 ms.
    size_t last = size_t(song.end * kRate);
    for (size_t i = last; i < pcm.size(); ++i)
      if (std::abs(pcm[i]) > 0.001f) last = i;
    pcm.resize(std::min(pcm.size(), last + kRate / 10));
    const size_t fade = std::min<size_t>(pcm.size(), kRate / 20);
    for (size_t i = 0; i < fade; ++i) pcm[pcm.size() - 1 - i] *= float(i) / float(fade);
  }
  // How closely what plays into the loop's end matches what played into its start.
  double seam = 0;
  if (loops)
    for (size_t i = 1; i <= std::min<size_t>(kRate / 50, loopStart); ++i)
      seam = std::max(seam, double(std::abs(pcm[loopStart + loopLength - i] - pcm[loopStart - i])));
  // Loudness of what repeats (the whole piece when played once).
  std::vector<float> body(pcm.begin() + long(loopStart), loops ? pcm.begin() + long(loopStart + loopLength) : pcm.end());
  const double before = IntegratedLoudness(body, kRate);
  const double gain = std::pow(10.0, (kTargetLufs - before) / 20.0);
  for (auto& s : pcm) s = float(s * gain);

  std::vector<uint8_t> ogg;
  double ceiling = std::pow(10.0, kCeilingDb / 20.0);
  OggClip decoded;
  for (int attempt = 0; attempt < 6; ++attempt) {
    std::vector<float> limited = pcm;
    Limit(limited, ceiling);
    std::vector<std::pair<std::string, std::string>> tags = {
        {"TITLE", midiPath.stem().string()},
        {"ORVELLE_SOURCE", orv::MusicSourceHash(bytes)},
        {"ORVELLE_SOUNDFONT", fs::path(soundfont).filename().string()}};
    if (loops) {
      tags.push_back({"LOOPSTART", std::to_string(loopStart)});
      tags.push_back({"LOOPLENGTH", std::to_string(loopLength)});
    }
    ogg.clear();
    if (!EncodeOggMono(limited, kRate, quality, tags, ogg, error) || !DecodeOgg(ogg, decoded, error)) {
      std::fprintf(stderr, "music_render: %s: %s\n", outPath.c_str(), error.c_str());
      return false;
    }
    if (TruePeak(decoded.samples) <= std::pow(10.0, (kShippedCeilingDb - 0.1) / 20.0)) break;
    ceiling *= std::pow(10.0, -0.5 / 20.0);  // the codec overshot: leave it more room
  }
  std::ofstream out(outPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
  if (!out) {
    std::fprintf(stderr, "music_render: %s: cannot write\n", outPath.c_str());
    return false;
  }
  std::printf("%-18s %6.1f s  loop %s  %.1f LUFS -> %.1f LUFS, true peak %.2f dBFS, %zu kB%s\n",
              midiPath.stem().c_str(), double(decoded.samples.size()) / kRate,
              loops ? (std::to_string(double(loopStart) / kRate).substr(0, 5) + "+" +
                       std::to_string(double(loopLength) / kRate).substr(0, 5) + " s").c_str()
                    : "none",
              before, IntegratedLoudness(decoded.samples, kRate), ToDb(TruePeak(decoded.samples)), ogg.size() / 1024,
              loops ? (", seam " + std::to_string(int(std::lround(ToDb(seam * gain)))) + " dB before coding").c_str() : "");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string soundfont = orv::kMusicSoundFont;
  std::string content = ORVELLE_SOURCE_CONTENT_DIR;
  float quality = 0.1f;  // about 56 kbit/s mono: the nine pieces fit in 4 MB
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& to) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "music_render: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      to = argv[++i];
    };
    if (a == "--soundfont") value(soundfont);
    else if (a == "--content") value(content);
    else if (a == "--quality") {
      std::string q;
      value(q);
      quality = std::stof(q);
    } else if (a == "--help") {
      std::printf("music_render [--soundfont FILE] [--quality Q] [--content DIR] [NAME ...]\n");
      return 0;
    } else names.push_back(a);
  }
  std::error_code ec;
  if (!fs::is_regular_file(soundfont, ec)) {
    std::fprintf(stderr, "music_render: %s: no such SoundFont (Debian package timgm6mb-soundfont)\n", soundfont.c_str());
    return 1;
  }
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  const fs::path dir = fs::path(content) / "sound" / "music";
  if (names.empty())
    for (auto& entry : fs::directory_iterator(dir, ec))
      if (entry.path().extension() == ".mid") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::fprintf(stderr, "music_render: %s: no .mid files\n", dir.c_str());
    return 1;
  }
  bool ok = true;
  for (auto& name : names)
    ok = RenderOne(dir / (name + ".mid"), fs::path(content) / "sound" / (name + ".ogg"), soundfont, quality) && ok;
  return ok ? 0 : 1;
}
