// Text layout metrics from the same SDL2_ttf faces the renderer draws with, so a line
// measures what it will draw: shaped and kerned by HarfBuzz, not a sum of advances.
#include <SDL_ttf.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

#include "engine/backend.h"
#include "engine/raster/font_cache.h"
#include "engine/raster/lru_cache.h"
#include "platform/utf8.h"

namespace orv {
namespace {

// Faces open at whole point sizes; a fractional size is measured at the nearest one and
// scaled, so widths still grow smoothly with the size (labels animate their scale).
int PointSize(float size) {
  long pt = std::lround(size);
  return pt < 1 ? 1 : int(pt);
}

// Measured widths and line heights by (file, face, size, text). One face serves every
// size, and setting it to another size drops its glyphs, so labels of several sizes
// measured in turn would load their glyphs again on every call; a hit asks nothing of
// the face. A layout pass asks for a few dozen lines; 1 024 are kept, about a quarter of
// a megabyte with the cache's own nodes.
constexpr size_t kMeasuredEntries = 1024, kMeasuredBytes = size_t(256) << 10;

class TtfTextMetrics : public TextMetrics {
 public:
  float Width(const FontAsset* font, float size, const std::string& utf8) override {
    if (utf8.empty() || !(size > 0)) return 0;
    int pt = PointSize(size);
    if (!font) return Estimate(size, utf8);
    if (const int* w = measured_.Find(Key('w', *font, pt, utf8))) return float(*w) * size / float(pt);
    int w = 0, h = 0;
    TTF_Font* f = SharedFont(font->file, font->faceIndex, pt);
    if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return Estimate(size, utf8);
    measured_.Insert(key_, w, key_.size());
    return float(w) * size / float(pt);
  }

  float LineHeight(const FontAsset* font, float size) override {
    if (!(size > 0)) return 0;
    int pt = PointSize(size);
    if (!font) return size * 1.2f;
    if (const int* skip = measured_.Find(Key('h', *font, pt, std::string()))) return float(*skip) * size / float(pt);
    TTF_Font* f = SharedFont(font->file, font->faceIndex, pt);
    if (!f) return size * 1.2f;
    measured_.Insert(key_, TTF_FontLineSkip(f), key_.size());
    return float(TTF_FontLineSkip(f)) * size / float(pt);
  }

  bool HasGlyph(const FontAsset* font, uint32_t codepoint) override {
    TTF_Font* f = font ? SharedFontAnySize(font->file, font->faceIndex) : nullptr;
    return f && TTF_GlyphIsProvided32(f, codepoint) != 0;
  }

 private:
  // Built in one kept buffer, so a hit allocates nothing once the buffer has grown.
  const std::string& Key(char what, const FontAsset& font, int pt, const std::string& text) {
    key_.clear();
    key_ += what;
    key_ += font.file;
    key_ += '\x1f';
    AppendNumber(font.faceIndex);
    AppendNumber(pt);
    key_ += text;
    return key_;
  }
  void AppendNumber(int n) {
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits - 1, n).ptr;
    *end++ = '\x1f';
    key_.append(digits, size_t(end - digits));
  }

  LruCache<int> measured_{kMeasuredEntries, kMeasuredBytes};
  std::string key_;

  // Without a usable face (already reported) layout still needs a plausible answer:
  // half an em per character.
  static float Estimate(float size, const std::string& utf8) {
    int chars = 0;
    for (size_t i = 0; i < utf8.size(); ++chars) NextCodepoint(utf8, i);
    return 0.5f * size * float(chars);
  }
};

}  // namespace

std::unique_ptr<TextMetrics> MakeTtfTextMetrics() { return std::make_unique<TtfTextMetrics>(); }

}  // namespace orv
