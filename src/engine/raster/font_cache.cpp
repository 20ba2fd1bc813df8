// Opening a CJK collection costs milliseconds and megabytes (FreeType's face, HarfBuzz's
// copy of its tables), so each face is opened once, when text first needs it, and set to
// the size of each use. Faces are as many as fonts.json names, so none is ever closed.
#include "engine/raster/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
// In a page a face's file may still be on the server: this fetches it (src/engine/web).
extern "C" int orv_web_font_wanted(const char* file);
#endif

namespace orv {
namespace {

constexpr int kDefaultPt = 32;

// A font file read through a few recently used blocks. FreeType loads a glyph with many
// small reads, each a seek and a read of the file through stdio; once a size change has
// dropped a face's glyphs, a line of them costs hundreds of microseconds that way. The
// blocks (a quarter of a megabyte a face) hold the charstring indexes and subroutines
// every glyph reads. Mapping the file instead keeps megabytes of its pages resident.
class BlockFile {
 public:
  static SDL_RWops* Open(const std::string& file, std::string& error) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
      error = std::strerror(errno);
      if (fd >= 0) close(fd);
      return nullptr;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
      close(fd);
      error = SDL_GetError();
      return nullptr;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = [](SDL_RWops* c) { return Self(c).size_; };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) { return Self(c).Seek(offset, whence); };
    rw->read = [](SDL_RWops* c, void* out, size_t size, size_t n) { return Self(c).Read(out, size, n); };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) { return size_t(0); };
    rw->close = [](SDL_RWops* c) {
      delete &Self(c);
      SDL_FreeRW(c);
      return 0;
    };
    rw->hidden.unknown.data1 = new BlockFile(fd, Sint64(st.st_size));
    return rw;
  }

 private:
  static constexpr int kBlocks = 32;
  static constexpr Sint64 kBlockBytes = 8192;

  BlockFile(int fd, Sint64 size) : fd_(fd), size_(size), data_(size_t(kBlocks * kBlockBytes)) {
    std::fill(std::begin(block_), std::end(block_), Sint64(-1));
  }
  ~BlockFile() { close(fd_); }
  static BlockFile& Self(SDL_RWops* c) { return *static_cast<BlockFile*>(c->hidden.unknown.data1); }

  Sint64 Seek(Sint64 offset, int whence) {
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? pos_ : size_;
    if (base + offset < 0) return SDL_SetError("seek before the start of a font file");
    return pos_ = base + offset;
  }

  size_t Read(void* out, size_t size, size_t n) {
    if (size == 0 || pos_ >= size_) return 0;
    const size_t want = size_t(std::min<Sint64>(Sint64(size * n), size_ - pos_));
    size_t done = 0;
    while (done < want) {
      const Sint64 block = pos_ / kBlockBytes;
      int slot = -1, oldest = 0;
      for (int i = 0; i < kBlocks && slot < 0; ++i) {
        if (block_[i] == block) slot = i;
        if (used_[i] < used_[oldest]) oldest = i;
      }
      if (slot < 0) {
        slot = oldest;
        block_[slot] = -1;
        ssize_t got = pread(fd_, &data_[size_t(slot * kBlockBytes)], size_t(kBlockBytes), block * kBlockBytes);
        if (got <= 0) break;
        block_[slot] = block;
      }
      used_[slot] = ++tick_;
      const Sint64 at = pos_ - block * kBlockBytes;
      const size_t len = size_t(std::min<Sint64>(kBlockBytes - at, Sint64(want - done)));
      std::memcpy(static_cast<char*>(out) + done, &data_[size_t(slot * kBlockBytes + at)], len);
      done += len;
      pos_ += Sint64(len);
    }
    return done / size;
  }

  int fd_;
  Sint64 size_, pos_ = 0;
  std::vector<char> data_;
  Sint64 block_[kBlocks];
  uint64_t used_[kBlocks] = {};
  uint64_t tick_ = 0;
};

class FontCache {
 public:
  ~FontCache() {
    // SDL2_ttf is never shut down, so closing here at exit is still safe.
    for (auto& e : faces_) TTF_CloseFont(e.font);
  }

  TTF_Font* Get(const std::string& file, int face, int pt) {
    if (Entry* e = Find(file, face)) return Resize(*e, pt) ? e->font : nullptr;
    return Open(file, face, pt);
  }

  TTF_Font* AnySize(const std::string& file, int face) {
    if (Entry* e = Find(file, face)) return e->font;
    return Open(file, face, kDefaultPt);
  }

  size_t opened() const { return opened_; }

 private:
  struct Entry {
    std::string file;
    int face;
    int pt;
    TTF_Font* font;
  };

  // A walk over the few open faces builds no key: text is measured on every typed
  // character, and a frame should not allocate for it.
  Entry* Find(const std::string& file, int face) {
    for (auto& e : faces_)
      if (e.face == face && e.file == file) return &e;
    return nullptr;
  }

  // Setting the size flushes the face's glyph cache, so it is set only when it changes.
  bool Resize(Entry& e, int pt) {
    if (e.pt == pt) return true;
    if (TTF_SetFontSize(e.font, pt) != 0) {
      std::fprintf(stderr, "orvelle: cannot set font %s face %d to %d pt: %s\n", e.file.c_str(), e.face, pt,
                   TTF_GetError());
      e.pt = 0;  // unknown now: the next use sets it again
      return false;
    }
    e.pt = pt;
    return true;
  }

  TTF_Font* Open(const std::string& file, int face, int pt) {
    std::string faceKey = file + '\x1f' + std::to_string(face);
    if (failed_.count(faceKey)) return nullptr;
    std::string error;
    if (!EnsureTtf(error)) {
      Fail(faceKey, error);
      return nullptr;
    }
    TTF_Font* font = nullptr;
#ifdef __EMSCRIPTEN__
    orv_web_font_wanted(file.c_str());
#endif
    if (SDL_RWops* rw = BlockFile::Open(file, error)) font = TTF_OpenFontIndexRW(rw, 1, pt, face);
    if (!font) {
      Fail(faceKey, "cannot open font " + file + " face " + std::to_string(face) + ": " +
                        (error.empty() ? std::string(TTF_GetError()) : error));
      return nullptr;
    }
    faces_.push_back({file, face, pt, font});
    ++opened_;
    return font;
  }

  // A broken face would otherwise be retried (and reported) on every frame.
  void Fail(const std::string& faceKey, const std::string& why) {
    failed_.insert(faceKey);
    std::fprintf(stderr, "orvelle: %s\n", why.c_str());
  }

  std::vector<Entry> faces_;
  std::set<std::string> failed_;
  size_t opened_ = 0;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The first bytes of the file name its format: a single OpenType/TrueType face (plain or
// WOFF), or a collection whose header says how many faces it holds. Anything else is not
// a font the game ships or finds.
bool CheckHeader(const FontAsset& font, const std::string& name, std::string& error) {
  std::ifstream in(font.file, std::ios::binary);
  unsigned char head[12] = {};
  if (!in || !in.read(reinterpret_cast<char*>(head), 4)) {
    error = "font " + name + ": cannot be read";
    return false;
  }
  const std::string tag(reinterpret_cast<const char*>(head), 4);
  const std::string face = " face " + std::to_string(font.faceIndex);
  if (tag == "wOF2") return true;  // may hold a collection; FreeType tells when it opens
  if (tag == "ttcf") {
    if (!in.read(reinterpret_cast<char*>(head) + 4, 8)) {
      error = "font " + name + ": the collection header is cut short";
      return false;
    }
    const uint32_t faces = BigEndian32(head + 8);
    if (font.faceIndex < 0 || uint32_t(font.faceIndex) >= faces) {
      error = "font " + name + face + " is not in the file (it holds " + std::to_string(faces) + ")";
      return false;
    }
    return true;
  }
  if (BigEndian32(head) == 0x00010000u || tag == "OTTO" || tag == "true" || tag == "typ1" || tag == "wOFF") {
    if (font.faceIndex != 0) {
      error = "font " + name + face + " is not in the file (it holds one face)";
      return false;
    }
    return true;
  }
  error = "font " + name + ": not an OpenType or TrueType font";
  return false;
}

}  // namespace

bool EnsureTtf(std::string& error) {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
    return false;
  }
  return true;
}

TTF_Font* SharedFont(const std::string& file, int faceIndex, int pt) {
  return Cache().Get(file, faceIndex, pt < 1 ? 1 : pt);
}

size_t FontsOpened() { return Cache().opened(); }

TTF_Font* SharedFontAnySize(const std::string& file, int faceIndex) {
  return Cache().AnySize(file, faceIndex);
}

bool CheckFontFile(const FontAsset& font, std::string& error, FontCheck depth) {
  std::string name = font.name.empty() ? font.file : "\"" + font.name + "\" (" + font.file + ")";
  std::error_code ec;
  if (font.file.empty() || !std::filesystem::is_regular_file(font.file, ec)) {
    error = "font " + name + ": file not found";
    return false;
  }
  if (!CheckHeader(font, name, error)) return false;
  if (depth == FontCheck::Header) return true;
  if (!EnsureTtf(error)) return false;
#ifdef __EMSCRIPTEN__
  orv_web_font_wanted(font.file.c_str());
#endif
  TTF_Font* f = TTF_OpenFontIndex(font.file.c_str(), kDefaultPt, font.faceIndex);
  if (!f) {
    error = "font " + name + " face " + std::to_string(font.faceIndex) + " cannot be opened: " + TTF_GetError();
    return false;
  }
  TTF_CloseFont(f);
  return true;
}

}  // namespace orv
