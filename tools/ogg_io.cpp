/*
 * Turns mono float samples into an Ogg Vorbis stream in memory, and such streams back into
 * interleaved floats. Encoding pushes samples through libvorbis, whose packets are gathered into
 * Ogg pages and appended to the caller's vector. Decoding lets libvorbisfile pull bytes through
 * callbacks that move a cursor over a byte vector; the path overload loads the file and goes the
 * same way.
 */
#include "ogg_io.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace orv::audio {

// Appends to `out` without clearing it. Empty `samples` still give the headers and an end of
// stream.
bool EncodeOggMono(const std::vector<float>& samples, int rate, float quality,
                   const std::vector<std::pair<std::string, std::string>>& comments, std::vector<uint8_t>& out,
                   std::string& error) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    error = "the Vorbis encoder refused mono at this rate and quality";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (auto& [tag, value] : comments) vorbis_comment_add_tag(&vc, tag.c_str(), value.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);  // a fixed serial: the same input gives the same bytes
  ogg_packet header, headerComments, headerCode;
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComments, &headerCode);
  // A decoder needs these three headers first and in this order. The flush below ends their last
  // page, so audio starts on a fresh one.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComments);
  ogg_stream_packetin(&os, &headerCode);
  ogg_page page;
  auto emit = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &page)) emit(page);

  constexpr size_t kBlock = 1024;
  size_t pos = 0;
  bool done = false;
  while (!done) {
    // 2500 samples go in as 1024, 1024 and 452; the next pass finds n == 0 and signals the end.
    const size_t n = std::min(kBlock, samples.size() - pos);
    if (n == 0) {
      // Zero marks the end of input: libvorbis then releases its buffered tail and flags the last
      // packet, which sets `done` below.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, int(n));
      std::memcpy(buffer[0], samples.data() + pos, n * sizeof(float));
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) {
          emit(page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    // With the end signalled and no closing page seen, write what is left and stop, or the loop
    // would signal the end again.
    if (n == 0 && !done) {
      while (ogg_stream_flush(&os, &page)) emit(page);
      done = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  // The info goes last because the DSP state refers to it.
  vorbis_info_clear(&vi);
  return true;
}

namespace {

// A read cursor over borrowed bytes. `pos` stays within 0..size, so the subtraction in MemRead
// cannot wrap.
struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  const size_t n = std::min(size * count, m->bytes->size() - m->pos);
  std::memcpy(ptr, m->bytes->data() + m->pos, n);
  m->pos += n;
  return size ? n / size : 0;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  const long long size = (long long)m->bytes->size();
  long long to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? (long long)m->pos + offset : size + offset;
  // The end itself is a valid target: seeking there and asking MemTell yields the stream's length.
  if (to < 0 || to > size) return -1;
  m->pos = size_t(to);
  return 0;
}

long MemTell(void* source) { return long(static_cast<Memory*>(source)->pos); }

}  // namespace

bool DecodeOgg(const std::vector<uint8_t>& bytes, OggClip& out, std::string& error) {
  Memory m{&bytes};
  OggVorbis_File vf;
  // No close callback, since the caller owns the bytes.
  ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) {
    error = "not an Ogg Vorbis stream";
    return false;
  }
  vorbis_info* vi = ov_info(&vf, -1);
  out.rate = int(vi->rate);
  out.channels = vi->channels;
  out.samples.clear();
  out.comments.clear();
  if (vorbis_comment* vc = ov_comment(&vf, -1))
    for (int i = 0; i < vc->comments; ++i) {
      std::string c(vc->user_comments[i], size_t(vc->comment_lengths[i]));
      // Splits at the first '=': "title=a=b" becomes TITLE -> "a=b". A repeated tag keeps its last
      // value.
      const size_t eq = c.find('=');
      if (eq == std::string::npos) continue;
      std::string tag = c.substr(0, eq);
      for (auto& ch : tag) ch = char(std::toupper((unsigned char)ch));
      out.comments[tag] = c.substr(eq + 1);
    }
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // `n` counts samples per channel, and 0 is the end. After an error `out` keeps what was
    // decoded so far.
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n < 0) {
      ov_clear(&vf);
      error = "a damaged Vorbis packet";
      return false;
    }
    if (n == 0) break;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
  }
  ov_clear(&vf);
  return true;
}

bool DecodeOgg(const std::string& path, OggClip& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!DecodeOgg(bytes, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace orv::audio
