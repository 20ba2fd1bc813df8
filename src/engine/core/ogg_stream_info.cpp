/*
 * Reads an Ogg Vorbis file's channels and rate from its first page and its length from its last,
 * touching only the two ends of the file. The fields of `out` are filled as they are found, so
 * they count only when the result is true.
 */
#include "engine/core/ogg_stream_info.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace orv {
namespace {

uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

bool ReadOggStreamInfo(const std::string& path, OggStreamInfo& out, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  const std::streamoff size = in.tellg();
  // The first page holds the identification header: "OggS", 27 header bytes and the
  // segment table, then "\x01vorbis", version, channels, rate.
  unsigned char head[27 + 255 + 30];
  const std::streamoff headLen = std::min<std::streamoff>(size, std::streamoff(sizeof head));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(head), headLen);
  if (headLen < 28 || std::memcmp(head, "OggS", 4) != 0) {
    error = path + ": not an Ogg stream";
    return false;
  }
  // Byte 26 is the segment count, one table byte each. With one segment the body starts at 28,
  // channels sit at 39 and the rate at 40 to 43.
  const size_t body = 27 + size_t(head[26]);
  if (std::streamoff(body + 16) > headLen || head[body] != 1 || std::memcmp(head + body + 1, "vorbis", 6) != 0) {
    error = path + ": not an Ogg Vorbis stream";
    return false;
  }
  out.channels = head[body + 11];
  out.rate = int(Le32(head + body + 12));
  if (out.channels < 1 || out.rate <= 0) {
    error = path + ": a Vorbis header with no channels or rate";
    return false;
  }
  // The last page ends the file: find its capture pattern in the tail.
  const std::streamoff tailLen = std::min<std::streamoff>(size, 65536);
  std::vector<unsigned char> tail(static_cast<size_t>(tailLen));
  in.seekg(size - tailLen);
  in.read(reinterpret_cast<char*>(tail.data()), tailLen);
  // Searches backwards so the last page is met first; 14 bytes cover the pattern through the
  // granule position.
  for (size_t i = tail.size() >= 14 ? tail.size() - 14 : 0; i + 14 <= tail.size(); --i) {
    if (std::memcmp(&tail[i], "OggS", 4) == 0) {
      int64_t granule = 0;
      for (int b = 7; b >= 0; --b) granule = granule << 8 | tail[i + 6 + size_t(b)];
      // A granule of -1 marks a page on which no packet ends, so it gives no length.
      if (granule < 0) break;
      out.frames = granule;
      return true;
    }
    if (i == 0) break;
  }
  error = path + ": no final Ogg page (the file is cut short)";
  return false;
}

}  // namespace orv
