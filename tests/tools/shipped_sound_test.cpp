// The sound the game ships, measured: every clip's true peak, the music's loudness and
// loops, and that each music stream was rendered from the note data in the repository.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/audio_measure.h"
#include "engine/core/ogg_stream_info.h"
#include "engine/core/synth.h"
#include "music_source.h"
#include "ogg_io.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Checks the sound content directory against fixed limits, using the project's own decoders and
// meters. The meters are first tried on synthetic signals with known answers, since the loudness
// and peak tests rest on them. The following tests decode the shipped clips and streams, then tie
// each stream back to its MIDI file by hash and each MIDI file to its note data by running the
// composer again. The last two compare the quick stream reader with a full decode and feed it
// broken input. No state passes between tests; they share only constants and the two file helpers,
// and scratch files go to the temp directory.
const fs::path kSound = fs::path(ORVELLE_SOURCE_CONTENT_DIR) / "sound";
// Linear amplitude, since TruePeak results are compared with it directly: 10^(-1/20) = 0.8912509.
constexpr double kCeiling = 0.8912509;  // -1 dBFS

// Lists one directory level only, so a search of kSound does not pick up the note data in its
// music subdirectory. `ext` includes the dot. Directory iteration has no set order, hence the
// sort.
std::vector<fs::path> Files(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// A file that cannot be opened gives an empty vector, not an error, so a missing file shows up in
// the caller's size check or comparison.
std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AudioMeasure, SineReadsAsTheStandardSaysAndPeaksBetweenSamplesAreFound) {
  // BS.1770: a full-scale 997 Hz sine in one channel reads -3.01 LUFS.
  std::vector<float> sine(44100 * 3);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(std::sin(2 * std::numbers::pi * 997.0 * double(i) / 44100));
  EXPECT_NEAR(audio::IntegratedLoudness(sine, 44100), -3.01, 0.05);
  // A tenth of the amplitude is 20 dB less, so the expected reading moves from -3.01 to -23.01.
  for (float& s : sine) s *= 0.1f;
  EXPECT_NEAR(audio::IntegratedLoudness(sine, 44100), -23.01, 0.05);
  // A quarter-rate sine sampled 45 degrees off its crests: every sample is at 0.707,
  // the wave between them reaches 1.
  std::vector<float> offCrest(4096);
  for (size_t i = 0; i < offCrest.size(); ++i)
    offCrest[i] = float(std::sin(std::numbers::pi / 2 * double(i) + std::numbers::pi / 4));
  EXPECT_NEAR(audio::SamplePeak(offCrest), 0.7071, 0.001);
  EXPECT_NEAR(audio::TruePeak(offCrest), 1.0, 0.02);
  // Digital silence must still give a reading that compares as below -70, the standard's absolute
  // gate.
  EXPECT_LT(audio::IntegratedLoudness(std::vector<float>(44100, 0.f), 44100), -70);
}

TEST(ShippedSound, EveryClipPeaksAtMostMinusOneDbfsBetweenSamplesToo) {
  // The counts keep the test from passing when a directory listing comes back empty and neither
  // loop runs.
  size_t effects = 0, pieces = 0;
  for (const fs::path& f : Files(kSound, ".json")) {
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(LoadSoundFile(f.string(), clip, error)) << error;
    EXPECT_LE(audio::TruePeak(audio::ToFloat(clip.samples.data(), clip.samples.size())), kCeiling) << f;
    ++effects;
  }
  for (const fs::path& f : Files(kSound, ".ogg")) {
    audio::OggClip ogg;
    std::string error;
    ASSERT_TRUE(audio::DecodeOgg(f.string(), ogg, error)) << error;
    EXPECT_LE(audio::TruePeak(ogg.samples), kCeiling) << f;
    ++pieces;
  }
  EXPECT_GT(effects, 0u);
  EXPECT_GT(pieces, 0u);
}

TEST(ShippedSound, MusicSitsAtTheTargetLoudnessAndLoopsWhereItsSceneNeeds) {
  struct Need {
    const char* name;
    double minLoopSeconds;  // 0: played once
    double minSeconds;
  };
  const Need needs[] = {
      {"bgm_title", 60, 60},   {"bgm_story", 60, 60}, {"bgm_battle", 60, 60}, {"bgm_story_sad", 30, 30},
      {"bgm_ending", 30, 30},  {"bgm_staffroll", 30, 30},
      {"bgm_win", 8, 8},       {"bgm_lose", 8, 8},  // a stinger, then a short loop
      {"bgm_continue", 0, 11.5},  // the whole continue window: 10 s after its fade-in
  };
  for (const Need& n : needs) {
    SCOPED_TRACE(n.name);
    audio::OggClip ogg;
    std::string error;
    ASSERT_TRUE(audio::DecodeOgg((kSound / (std::string(n.name) + ".ogg")).string(), ogg, error)) << error;
    // With one channel a sample index is also a frame index; the duration and the loop offsets
    // below depend on that.
    ASSERT_EQ(ogg.channels, 1);
    ASSERT_EQ(ogg.rate, kSynthSampleRate);
    const double seconds = double(ogg.samples.size()) / ogg.rate;
    EXPECT_GE(seconds, n.minSeconds);
    size_t start = 0, length = ogg.samples.size();
    if (n.minLoopSeconds > 0) {
      // Has to stop the test here: std::stoul throws on text that holds no number.
      ASSERT_TRUE(ogg.comments.count("LOOPSTART") && ogg.comments.count("LOOPLENGTH"));
      start = std::stoul(ogg.comments["LOOPSTART"]);
      length = std::stoul(ogg.comments["LOOPLENGTH"]);
      EXPECT_LE(start + length, ogg.samples.size());
      EXPECT_GE(double(length) / ogg.rate, n.minLoopSeconds);
    } else {
      EXPECT_EQ(ogg.comments.count("LOOPSTART"), 0u);
    }
    // Measures only the part that repeats, which is also what the renderer levels. An intro before
    // LOOPSTART or the extra audio after the loop's end would shift the reading.
    std::vector<float> body(ogg.samples.begin() + long(start), ogg.samples.begin() + long(start + length));
    EXPECT_NEAR(audio::IntegratedLoudness(body, ogg.rate), -18.0, 2.0);
  }
}

TEST(ShippedSound, StreamsAreRenderedFromTheNoteDataInTheRepository) {
  const fs::path music = kSound / "music";
  // The process id keeps test runs going on at the same time apart. Clearing the directory first
  // matters because ids are reused, and a leftover MIDI file could otherwise stand in for one the
  // composer no longer writes.
  const fs::path out = fs::temp_directory_path() / ("orvelle_compose_" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string cmd = "python3 '" + (music / "compose.py").string() + "' --out '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const auto written = Files(music, ".mid");
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(Files(music, ".json").size(), written.size()) << "a piece's note data without its MIDI file, or back";
  for (const fs::path& mid : written) {
    SCOPED_TRACE(mid.filename().string());
    const std::vector<uint8_t> bytes = Bytes(mid);
    EXPECT_EQ(Bytes(out / mid.filename()), bytes) << "compose.py writes another MIDI file from this note data";
    audio::OggClip ogg;
    std::string error;
    ASSERT_TRUE(audio::DecodeOgg((kSound / (mid.stem().string() + ".ogg")).string(), ogg, error)) << error;
    // Comparing the stored hash avoids rendering again, so the test needs neither FluidSynth nor a
    // SoundFont.
    EXPECT_EQ(ogg.comments["ORVELLE_SOURCE"], MusicSourceHash(bytes)) << "the stream was rendered from another MIDI file";
  }
  fs::remove_all(out);
}

TEST(OggStreamInfo, LengthComesFromTheHeaderAndMatchesTheDecodedStream) {
  for (const fs::path& f : Files(kSound, ".ogg")) {
    SCOPED_TRACE(f.filename().string());
    OggStreamInfo info;
    std::string error;
    ASSERT_TRUE(ReadOggStreamInfo(f.string(), info, error)) << error;
    audio::OggClip ogg;
    ASSERT_TRUE(audio::DecodeOgg(f.string(), ogg, error)) << error;
    EXPECT_EQ(info.rate, ogg.rate);
    EXPECT_EQ(info.channels, ogg.channels);
    // Frames count once per channel while the decoded samples are interleaved: 1000 stereo frames
    // would be 2000 samples.
    EXPECT_EQ(size_t(info.frames) * size_t(info.channels), ogg.samples.size());
  }
}

TEST(OggStreamInfo, BrokenFilesAreNamedWithWhatIsWrong) {
  const fs::path good = kSound / "bgm_win.ogg";
  const std::vector<uint8_t> bytes = Bytes(good);
  ASSERT_GT(bytes.size(), 4096u);
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    const char* message;
  };
  std::vector<uint8_t> noVorbis = bytes;
  // The first Ogg page has a 27-byte header and a one-entry segment table, so its packet starts at
  // byte 28 with the packet type and the name follows at 29. The Ogg signature stays intact, which
  // takes the reader past its first check.
  noVorbis[29] = 'X';  // "vorbis" in the first packet
  const Case cases[] = {
      {"not ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not an Ogg stream"},
      {"empty", {}, "not an Ogg stream"},
      {"not vorbis", noVorbis, "not an Ogg Vorbis stream"},
  };
  const fs::path p = fs::temp_directory_path() / ("orvelle_ogg_" + std::to_string(::getpid()) + ".ogg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner scope closes the stream, so the bytes are on disk before the reader opens the
      // file. Opening also truncates, so the empty case does not inherit the previous case's data.
      std::ofstream o(p, std::ios::binary);
      o.write(reinterpret_cast<const char*>(c.data.data()), std::streamsize(c.data.size()));
    }
    OggStreamInfo info;
    std::string error;
    EXPECT_FALSE(ReadOggStreamInfo(p.string(), info, error));
    EXPECT_NE(error.find(p.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  fs::remove(p);
  OggStreamInfo info;
  std::string error;
  EXPECT_FALSE(ReadOggStreamInfo((kSound / "no_such.ogg").string(), info, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace orv
