#pragma once
// The game's synthesiser: every music piece and sound effect is note and envelope data
// in content/sound/<name>.json, rendered once at load into a mono 44.1 kHz clip.
//
// A clip document (JSON, // comments allowed):
//
//   {
//     "bpm": 96, "beats": 64, "loop": true,  // music: times in beats; the loop is exactly
//                                            // beats * 60 / bpm seconds long
//     // or, for one-shot effects, no "bpm": times in seconds, optional "seconds" length
//     // (default: until the last note has died away)
//     "level": -20,      // loudness target, dBFS RMS of the loudest 0.4 s (see below)
//     "gain": 1,         // bus gain; only matters when there is no "level"
//     "seed": 7,         // noise seed (default fixed), so renders are identical every time
//     "instruments": { "harp": { ...instrument... } },
//     "tracks": [
//       { "name": "melody", "instrument": "harp", "gain": 0.8, "pan": 0,
//         "transpose": 0,          // semitones
//         "start": 0, "every": 4, "until": 64,   // repeat the notes every 4 beats
//         "notes": [[0, "C5", 1], [1, "E5 G5", 0.5, 0.7], [2, 72, 1], [3, "x", 0.1]] }
//     ]
//   }
//
// A note is [time, pitch, length, velocity?]: pitch is a name ("C4", "F#3", "Bb5"), a
// MIDI number, several names separated by spaces (a chord), or "x" (unpitched: noise,
// or a layer with a fixed "freq"). Velocity scales the amplitude, 0-1, default 1.
//
// An instrument (inline in a track or named under "instruments"):
//   "wave": "sine" | "square" | "saw" | "triangle" | "noise",  "duty": 0.5 (square)
//   "attack", "decay", "release": seconds; "sustain": 0-1   (decay and release are
//       exponential and reach -60 dB at the stated time, so plucks sound natural)
//   "sweep": {"semitones": 24, "time": 0.05}   start this far off pitch, glide to it
//   "vibrato": {"rate": 5.5, "depth": 0.2, "delay": 0.3}   Hz, semitones, fade-in s
//   "lowpass" / "highpass": Hz, or {"from": Hz, "to": Hz, "time": s}; "slope": 6 | 12
//   "gain", "transpose" (semitones), "detune" (cents), "freq" (fixed Hz, ignores pitch)
//   "layers": [ {...}, ... ]  several oscillators per note; each layer inherits the
//       fields written next to "layers" and overrides them.
//
// Levels: the mix is scaled so its loudest 0.4 s (whole clip when shorter), measured
// through a gentle high-pass so bass does not dominate, has the RMS of "level"; a
// look-ahead limiter then holds every peak at or below -1 dBFS. Loops are processed
// circularly: tails of notes that cross the loop end are added to its start, and the
// limiter's gain wraps too, so the seam is as smooth as any other sample.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets.h"

namespace orv {

// Peak ceiling of every rendered clip: -1 dBFS.
inline constexpr double kSynthPeakCeiling = 0.891;

// "C4" -> 60, "A4" -> 69, "F#3" -> 54, "Bb5" -> 82, "C-1" -> 0. Letters A-G (either
// case), at most two accidentals (# or b), an octave from -1 to 9; nothing else.
std::optional<int> ParseNoteName(std::string_view name);

// Equal temperament, A4 (69) = 440 Hz.
double MidiToHz(double midi);

// Renders a clip document. On failure returns false and sets `error` to the JSON path
// and what was expected, e.g. "tracks[2].notes[5]: expected [beat, pitch, length]".
bool SynthesizeClip(const nlohmann::json& doc, AudioClip& out, std::string& error);

// Reads, parses (with // comments) and renders one sound file; errors start with the
// file name. The clip's name is the file's stem.
bool LoadSoundFile(const std::string& path, AudioClip& out, std::string& error);

}  // namespace orv
