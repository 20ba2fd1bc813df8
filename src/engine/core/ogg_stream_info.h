#pragma once
// What the engine needs to know about an Ogg Vorbis stream without decoding it: its rate
// and length (the granule position of the last page is the stream's sample count). A
// headless run takes a music clip's length from here.
#include <cstdint>
#include <string>

namespace orv {

struct OggStreamInfo {
  int rate = 0;
  int channels = 0;
  int64_t frames = 0;  // samples per channel
};

// Errors name the file and say what is wrong with it.
bool ReadOggStreamInfo(const std::string& path, OggStreamInfo& out, std::string& error);

}  // namespace orv
