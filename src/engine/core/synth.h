#pragma once
// The game's synthesiser: every sound effect is note and envelope data in
// content/sound/<name>.json, rendered once at load into a mono 44.1 kHz clip. (Music uses
// the same note format in content/sound/music/, but is played through FluidSynth at
// composing time and shipped as Ogg streams: see content/sound/music/compose.py.)
//
// A clip document (JSON, // comments allowed):
//
//   {
//     "bpm": 120, "beats": 64, "loop": true,  // music: times in beats; the clip is exactly
//                                             // beats * 60 / bpm seconds, so it loops in time
//     // one-shot effects leave out "bpm": times are seconds, and the length is "seconds"
//     // or, without it, until the last note has died away
//     "level": -20,   // loudness, dBFS RMS of the loudest 0.4 s (see below)
//     "gain": 1,      // bus gain; only matters without "level"
//     "seed": 7,      // noise seed (a fixed default): every render is the same
//     "instruments": {"harp": {...}},         // named, for tracks to share
//     "tracks": [
//       {"name": "melody", "instrument": "harp",  // or an instrument written inline
//        "gain": 0.8, "pan": 0,                   // pan is accepted and ignored (mono)
//        "transpose": 0,                          // semitones
//        "start": 0, "every": 4, "until": 64,     // optional: repeat the notes every 4
//                                                 // beats from `start`, up to `until`
//        "notes": [[0, "C5", 1], [1, "E5 G5", 0.5, 0.7], [2, 72, 1], [3, "x", 0.1]]}
//     ]
//   }
//
// A note is [time, pitch, length, velocity?]: pitch is a name ("C4", "F#3", "Bb5"), a
// MIDI number, names separated by spaces (a chord), or "x" (unpitched: for noise, or a
// layer with a fixed "freq"). Velocity scales the amplitude, 0-1, default 1.
//
// An instrument:
//   "wave": "sine" | "square" | "saw" | "triangle" | "noise",  "duty": 0.5 (square)
//   "attack", "decay", "release": seconds; "sustain": 0-1. Attack is linear; decay and
//       release are exponential and reach -60 dB at the stated time, like a plucked
//       string. With sustain 0 give the note a length of at least the decay.
//   "sweep": {"semitones": 24, "time": 0.05}   start this far off pitch and glide to it
//   "vibrato": {"rate": 5.5, "depth": 0.2, "delay": 0.3}   Hz, semitones, fade-in seconds
//   "lowpass" / "highpass": Hz, or {"from": Hz, "to": Hz, "time": s}; "slope": 6 | 12 dB
//   "gain", "transpose" (semitones), "detune" (cents), "freq" (fixed Hz: ignores pitch)
//   "layers": [{...}, ...]   several oscillators per note. Each layer inherits the
//       fields written next to "layers"; except that a filter written there filters the
//       layers' sum (and a layer's own filter only that layer).
//
// For example, a kick drum: a falling sine and a click, played with "x":
//   {"sustain": 0, "attack": 0.001, "layers": [
//     {"wave": "sine", "freq": 52, "sweep": {"semitones": 26, "time": 0.045}, "decay": 0.32},
//     {"wave": "noise", "highpass": 1500, "decay": 0.012, "gain": 0.25}]}
//
// Levels: the mix is scaled so its loudest 0.4 s (the whole clip when shorter), with
// the lowest frequencies discounted, has the RMS of "level"; a look-ahead limiter then
// holds every peak at or below -1 dBFS, taking at most 6 dB off (a clip that would need
// more stays quieter instead), and where the true peak (between samples, 4x oversampled)
// still passes -1 dBFS the whole clip is turned down to it. Loops wrap: tails of notes that run past the end sound at
// the start and the limiter's gain goes round too, so the seam is like any other sample.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets.h"

namespace orv {

// Peak ceiling of every rendered clip: -1 dBFS.
inline constexpr double kSynthPeakCeiling = 0.891;

// Every clip's rate. The SDL mixer opens the device at this rate, mono 16-bit, and plays
// a clip's samples where they are: the rendered clip is the only copy of the sound.
inline constexpr int kSynthSampleRate = 44100;

// "C4" -> 60, "A4" -> 69, "F#3" -> 54, "Bb5" -> 82, "C-1" -> 0. Letters A-G (either
// case), at most two accidentals (# or b), an octave from -1 to 9; nothing else.
std::optional<int> ParseNoteName(std::string_view name);

// Equal temperament, A4 (69) = 440 Hz.
double MidiToHz(double midi);

// Renders a clip document. On failure returns false and sets `error` to the JSON path
// and what was expected, e.g. "tracks[2].notes[5]: expected [beat, pitch, length]".
bool SynthesizeClip(const nlohmann::json& doc, AudioClip& out, std::string& error);

// What a player that makes no sound needs of a clip, without rendering it: its rate and
// its length in samples (`frames`, exactly the rendered clip's), and no samples. Fails
// as SynthesizeClip does on a document that does not parse; a clip that would render
// silent is only found by rendering it.
bool MeasureClip(const nlohmann::json& doc, AudioClip& out, std::string& error);

// Reads, parses (with // comments) and renders one sound file; errors start with the
// file name. The clip's name is the file's stem.
bool LoadSoundFile(const std::string& path, AudioClip& out, std::string& error);

}  // namespace orv
