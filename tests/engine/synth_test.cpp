/*
 * Feeds small JSON sound documents, and the game's own sound files, to the synthesizer and checks
 * the 16-bit samples, clip lengths and error texts that come back. Inline documents go through
 * Parse into SynthesizeClip, with MeasureClip run beside it where the unrendered answer must
 * match, while documents on disk go through LoadSoundFile. Peak and Rms reduce a clip to single
 * numbers, so loudness, limiting and silence can be tested without stored reference audio. Lengths
 * are checked as frame counts at 44100 samples a second.
 */
#include "engine/core/synth.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Exceptions stay on, so malformed text in a test throws at once instead of yielding a discarded
// value. Comments are skipped, which the authored sound files may rely on when they are parsed
// here again.
nlohmann::json Parse(const std::string& text) {
  return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
}

// Uses EXPECT rather than ASSERT because a googletest ASSERT returns void and this function
// returns a clip. After a failure the caller still gets whatever the clip holds, so tests that
// index samples check the size first.
AudioClip Render(const std::string& text) {
  AudioClip clip;
  std::string error;
  EXPECT_TRUE(SynthesizeClip(Parse(text), clip, error)) << error;
  return clip;
}

// The result runs from 0, also for an empty clip, to 32768: the magnitude of -32768 does not fit
// in 16 bits, hence the widening to int.
int Peak(const AudioClip& clip) {
  int peak = 0;
  for (int16_t s : clip.samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

// Squares are summed as doubles, since a few full-scale squares would already overflow an int. The
// clip must not be empty: zero samples would divide 0 by 0 and give NaN.
double Rms(const AudioClip& clip) {
  double sum = 0;
  for (int16_t s : clip.samples) sum += double(s) * s;
  return std::sqrt(sum / double(clip.samples.size()));
}

TEST(SynthNoteNames, MapToMidiNumbersAndEqualTemperament) {
  struct Case {
    const char* name;
    int midi;
    double hz;
  };
  // The number is 12 * (octave + 1) plus the letter's semitone plus accidentals, and the octave
  // belongs to the letter, not to the resulting pitch. So Cb4 is 60 - 1 = 59, B#3 is 48 + 11 + 1 =
  // 60 and Ebb4 is 60 + 4 - 2 = 62. C-1 and G9 are the ends of the range, 0 and 127.
  const Case cases[] = {
      {"A4", 69, 440.0},     {"C4", 60, 261.6256},   {"F#3", 54, 184.9972}, {"Bb5", 82, 932.3275},
      {"e2", 40, 82.4069},   {"Cb4", 59, 246.9417},  {"B#3", 60, 261.6256}, {"C-1", 0, 8.1758},
      {"G9", 127, 12543.85}, {"Ebb4", 62, 293.6648},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<int> midi = ParseNoteName(c.name);
    ASSERT_TRUE(midi.has_value());
    EXPECT_EQ(*midi, c.midi);
    // The tolerance is relative, as the table spans 8 Hz to 12.5 kHz: it allows about 0.00008 Hz
    // at C-1 and 0.125 Hz at G9.
    EXPECT_NEAR(MidiToHz(*midi), c.hz, c.hz * 1e-5);
  }
}

TEST(SynthNoteNames, RejectsAnythingElse) {
  // Three of these are well spelled but out of range: C-2 would be -12, Cb-1 would be -1 and G#9
  // would be 128. A lone x is a pitch that noise instruments accept in a note list, yet it is no
  // note name.
  for (const char* bad :
       {"", "H4", "C", "#4", "4", "C#", "C44", "C4x", " C4", "C###4", "C-2", "G#9", "Cb-1", "x"}) {
    EXPECT_FALSE(ParseNoteName(bad).has_value()) << '"' << bad << '"';
  }
}

// A one-track clip around the given instrument and notes.
std::string Doc(const std::string& instrument, const std::string& notes,
                const std::string& top = R"("bpm": 120, "beats": 8)") {
  // The pieces are spliced in as raw JSON text, so a named instrument must bring its own quotes.
  // The top part holds bare key and value pairs and must not be empty, because a comma follows it.
  return "{" + top + R"(, "tracks": [{"instrument": )" + instrument + R"(, "notes": )" + notes +
         "}]}";
}

TEST(SynthErrors, NameTheJsonPathAndWhatWasExpected) {
  const std::string sine = R"({"wave": "sine"})";
  struct Case {
    std::string doc;
    const char* message;
  };
  // The documents are valid JSON, so Parse accepts them and the refusal has to come from the
  // synthesizer. With the default top of 8 beats, a note at beat 8 is the first one too late.
  const Case cases[] = {
      {Doc(sine, R"([[0, "C4", 1], [1, "C4"]])"),
       "tracks[0].notes[1]: expected [beat, pitch, length]"},
      {Doc(sine, R"([[0, "H4", 1]])"), "tracks[0].notes[0][1]: not a note name: \"H4\""},
      {Doc(sine, R"([[0, "x", 1]])"), "tracks[0].notes[0][1]: \"x\" needs a noise instrument"},
      {Doc(sine, R"([[8, "C4", 1]])"),
       "tracks[0].notes[0]: starts at 8, at or after the clip's end"},
      {Doc(sine, R"([[0, "C4", 1, 1.5]])"), "tracks[0].notes[0][3]: expected a number from 0 to 1"},
      {Doc(R"({"wave": "sawtooth"})", "[]"), "tracks[0].instrument.wave: expected \"sine\""},
      {Doc(R"({"wave": "sine", "atack": 0.1})", "[]"), "tracks[0].instrument.atack: unknown key"},
      {Doc(R"("lead")", "[]"), "tracks[0].instrument: no instrument named \"lead\""},
      {Doc(R"({"layers": [{"wave": "sine"}, {"wave": "square", "duty": 2}]})", "[]"),
       "tracks[0].instrument.layers[1].duty: expected a number from 0.01 to 0.99"},
      {Doc(sine, "[]", R"("bpm": 120)"), "beats: missing"},
      {Doc(sine, "[]", R"("seconds": 1, "loop": "yes")"), "loop: expected true or false"},
      {R"({"tracks": []})", "tracks: expected a non-empty array of tracks"},
      {"[1, 2]", "expected a JSON object at the top level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(SynthesizeClip(Parse(c.doc), clip, error));
    // A substring match lets the table hold just the telling part of a message. The equality with
    // the measuring error below compares the whole text.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Measured without rendering, a document fails the same way.
    std::string measureError;
    EXPECT_FALSE(MeasureClip(Parse(c.doc), clip, measureError));
    EXPECT_EQ(measureError, error);
  }
}

TEST(SynthErrors, LoadSoundFileNamesTheFile) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path dir =
      fs::temp_directory_path() / ("orvelle_synth_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* file;
    const char* text;  // nullptr: the file does not exist
    const char* message;
  };
  // This document is timed in seconds, so the expected triple begins with "time", where one timed
  // in beats says "beat".
  const Case cases[] = {
      {"bad_note.json",
       "// a comment is fine\n{\"seconds\": 1, \"tracks\": [{\"instrument\": {\"wave\": \"sine\"}, "
       "\"notes\": [[0, 60]]}]}",
       ": tracks[0].notes[0]: expected [time, pitch, length]"},
      {"not_json.json", "{\"seconds\": 1,", ": [json.exception.parse_error"},
      {"missing.json", nullptr, ": cannot open the file"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.file).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadSoundFile opens it.
    if (c.text) std::ofstream(path) << c.text;
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(LoadSoundFile(path, clip, error));
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test: the message must open with the full path.
    EXPECT_EQ(error.rfind(path + c.message, 0), 0u) << error;
  }
  fs::remove_all(dir);
}

// Every authored sound: it loads, makes sound, never comes near clipping, and has the
// length the game relies on (a loop exactly its beats, so it repeats in time).
TEST(SynthContent, EverySoundRendersCleanlyAtItsLength) {
  const fs::path dir = fs::path(ORVELLE_SOURCE_CONTENT_DIR) / "sound";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(LoadSoundFile(path, clip, error)) << error;
    EXPECT_EQ(clip.name, entry.path().stem().string());
    ASSERT_FALSE(clip.samples.empty());
    // The bounds admit peaks from 3277 to 29490.
    const int peak = Peak(clip);
    EXPECT_GT(peak, 0.1 * 32767) << "near silent";
    EXPECT_LE(peak, 0.9 * 32767);

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The file is parsed a second time because the clip does not show which timing keys the author
    // wrote, and these decide the length check below.
    const nlohmann::json doc = Parse(text.str());
    // Headless runs time sounds by the measured length: it must be the rendered one.
    AudioClip measured;
    ASSERT_TRUE(MeasureClip(doc, measured, error)) << error;
    EXPECT_TRUE(measured.samples.empty());
    EXPECT_EQ(measured.frames, clip.samples.size());
    EXPECT_EQ(measured.length(), clip.length());
    if (doc.contains("bpm")) {
      // For example, 8 beats at 120 bpm last 4 seconds, which is 176400 samples. Rounding to the
      // nearest sample must match the renderer's, or a loop could be one sample off.
      const double seconds = doc["beats"].get<double>() * 60 / doc["bpm"].get<double>();
      EXPECT_EQ(int64_t(clip.samples.size()), std::llround(seconds * 44100));
    } else if (doc.contains("seconds")) {
      EXPECT_EQ(int64_t(clip.samples.size()), std::llround(doc["seconds"].get<double>() * 44100));
    } else {
      EXPECT_LT(clip.length(), 5.f) << "an effect should be short";
    }
    if (doc.value("loop", false)) {
      // Going round, the last sample leads into the first like any other neighbour.
      EXPECT_LE(std::abs(clip.samples.back() - clip.samples.front()), 0.05 * peak);
    } else {
      EXPECT_LE(std::abs(int(clip.samples.back())), 1) << "a one-shot ends on silence";
    }
  }
  // Without this count an empty directory would pass with nothing checked.
  EXPECT_GT(files, 0) << "no sounds under " << dir;
}

TEST(SynthRender, SameDocumentSameSamples) {
  // Mixes noise, a moving filter, vibrato, a pitch sweep, a chord and a numeric pitch. The last
  // note runs from beat 3.5 to 8.5, past the 8-beat loop, so folding has to be repeatable too.
  const std::string doc = R"({"bpm": 100, "beats": 8, "loop": true, "level": -18, "tracks": [
      {"instrument": {"wave": "noise", "lowpass": {"from": 6000, "to": 400, "time": 0.3}, "decay": 0.3, "sustain": 0},
       "notes": [[0, "x", 1], [2, "x", 1, 0.5]]},
      {"instrument": {"wave": "saw", "vibrato": {"rate": 6, "depth": 0.3}, "sweep": {"semitones": 5, "time": 0.1}},
       "notes": [[0, "C4 E4 G4", 2, 0.7], [3.5, 70, 5]]}]})";
  const AudioClip a = Render(doc), b = Render(doc);
  ASSERT_FALSE(a.samples.empty());
  EXPECT_EQ(a.samples, b.samples);
  // A different seed is a different noise, so the seed really is what fixes it.
  const AudioClip c = Render(doc.substr(0, doc.size() - 1) + R"(, "seed": 99})");
  EXPECT_NE(a.samples, c.samples);
}

// A loop is the same music as a longer one-shot folded at the loop length: the tails
// that run past the end (here a filtered chord and its filter's ring) sound at the
// start, so it plays seamlessly.
TEST(SynthRender, LoopFoldsTailsOntoTheStart) {
  const std::string inst =
      R"({"attack": 0.01, "release": 0.3, "lowpass": 1500, "layers": [{"wave": "saw"}, {"wave": "sine", "transpose": -12}]})";
  const std::string notes = R"([[0, "A3", 1, 0.5], [2.5, "C4 E4", 1.5, 0.4]])";
  // Both clips set a fixed gain, not a level: a level would scale each to its own loudness and the
  // samples could no longer be added up. The second chord ends at 4 s plus 0.3 s release, past the
  // 3 s loop but well inside the 6 s line.
  const AudioClip loop =
      Render(Doc(inst, notes, R"("bpm": 60, "beats": 3, "loop": true, "gain": 0.3)"));
  const AudioClip line = Render(Doc(inst, notes, R"("bpm": 60, "beats": 6, "gain": 0.3)"));
  const size_t n = loop.samples.size();
  ASSERT_EQ(n, 3u * 44100);
  ASSERT_EQ(line.samples.size(), 2 * n);
  // Sample i of the loop must equal samples i and n + i of the line added together. Three separate
  // roundings of up to half a step each can differ by 1.5, so by at most 1 in whole numbers.
  int worst = 0;
  for (size_t i = 0; i < n; ++i)
    worst = std::max(worst, std::abs(loop.samples[i] - (line.samples[i] + line.samples[n + i])));
  EXPECT_LE(worst, 1) << "rounding only";
  int start = 0;
  // These 200 samples last about 4.5 ms, less than half of the 10 ms attack of the note at beat 0,
  // so a strong signal here has to come largely from the folded tail.
  for (size_t i = 0; i < 200; ++i) start = std::max(start, std::abs(int(loop.samples[i])));
  EXPECT_GT(start, 0.2 * Peak(loop)) << "the chord's tail is heard at the start";
  EXPECT_LE(std::abs(loop.samples[n - 1] - loop.samples[0]), 0.05 * Peak(loop));
}

TEST(SynthRender, LevelSetsLoudnessAndPeaksStayUnderTheCeiling) {
  const std::string inst = R"({"wave": "triangle", "attack": 0.01, "release": 0.1})";
  // Each chord lasts 1.9 s plus 0.1 s release, so the two fill the 4 s and silence does not drag
  // the measured RMS down.
  const std::string notes = R"([[0, "C4 G4", 1.9], [2, "E4 B4", 1.9]])";
  auto render = [&](int level) {
    return Render(Doc(inst, notes, R"("seconds": 4, "level": )" + std::to_string(level)));
  };
  for (int level : {-26, -18}) {
    SCOPED_TRACE(level);
    const AudioClip clip = render(level);
    // RMS in decibels below full scale: level -18 means an RMS of about 4125 out of 32767.
    EXPECT_NEAR(20 * std::log10(Rms(clip) / 32767), level, 0.5);
    EXPECT_LE(Peak(clip), kSynthPeakCeiling * 32767 + 1);
  }
  // -3 dBFS RMS cannot be had under a -1 dBFS peak: the clip gets as loud as the
  // limiter allows and no louder.
  const AudioClip loud = render(-3);
  const int ceiling = int(kSynthPeakCeiling * 32767);
  EXPECT_LT(20 * std::log10(Rms(loud) / 32767), -4);
  EXPECT_GE(Peak(loud), 0.97 * ceiling);
  EXPECT_LE(Peak(loud), ceiling + 1);
  // Limited, not clipped: a clipped wave sits flat against the ceiling.
  size_t flat = 0;
  // Counts neighbouring pairs that both reach the ceiling. Lone peaks may touch it, but in 176400
  // samples fewer than 176 such pairs are allowed.
  for (size_t i = 1; i < loud.samples.size(); ++i)
    flat +=
        std::abs(int(loud.samples[i])) >= ceiling && std::abs(int(loud.samples[i - 1])) >= ceiling;
  EXPECT_LT(flat, loud.samples.size() / 1000);
}

}  // namespace
}  // namespace orv
