#pragma once
// Ogg Vorbis in and out for the music tools: the encoder the render tool writes with,
// and libvorbisfile (the decoder SDL2_mixer plays the game's music with) to read back.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orv::audio {

struct OggClip {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved when channels > 1
  std::map<std::string, std::string> comments;  // upper-cased tag -> value
};

// Mono Vorbis at `quality` (-0.1 .. 1, libvorbis's VBR scale) with the given comments.
bool EncodeOggMono(const std::vector<float>& samples, int rate, float quality,
                   const std::vector<std::pair<std::string, std::string>>& comments, std::vector<uint8_t>& out,
                   std::string& error);

bool DecodeOgg(const std::string& path, OggClip& out, std::string& error);
bool DecodeOgg(const std::vector<uint8_t>& bytes, OggClip& out, std::string& error);

}  // namespace orv::audio
