#pragma once
// What a rendered music stream was made from, shared by the render tool and the tests
// that check the shipped streams are up to date with their MIDI files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orv {

// The SoundFont the music is rendered with (Debian package musescore-general-soundfont-small).
inline constexpr const char* kMusicSoundFont = "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";

// FNV-1a, 64 bits, of the MIDI file's bytes, as 16 hex digits.
inline std::string MusicSourceHash(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace orv
