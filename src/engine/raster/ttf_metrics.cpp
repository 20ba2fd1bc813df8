// Text layout metrics from the same SDL2_ttf faces the renderer draws with, so a line
// measures what it will draw: shaped and kerned by HarfBuzz, not a sum of advances.
#include <SDL_ttf.h>

#include <cmath>
#include <memory>

#include "engine/backend.h"
#include "engine/raster/font_cache.h"
#include "platform/utf8.h"

namespace orv {
namespace {

// Faces open at whole point sizes; a fractional size is measured at the nearest one and
// scaled, so widths still grow smoothly with the size (labels animate their scale).
int PointSize(float size) {
  long pt = std::lround(size);
  return pt < 1 ? 1 : int(pt);
}

class TtfTextMetrics : public TextMetrics {
 public:
  float Width(const FontAsset* font, float size, const std::string& utf8) override {
    if (utf8.empty() || !(size > 0)) return 0;
    int pt = PointSize(size);
    int w = 0, h = 0;
    TTF_Font* f = font ? SharedFont(font->file, font->faceIndex, pt) : nullptr;
    if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return Estimate(size, utf8);
    return float(w) * size / float(pt);
  }

  float LineHeight(const FontAsset* font, float size) override {
    if (!(size > 0)) return 0;
    int pt = PointSize(size);
    TTF_Font* f = font ? SharedFont(font->file, font->faceIndex, pt) : nullptr;
    if (!f) return size * 1.2f;
    return float(TTF_FontLineSkip(f)) * size / float(pt);
  }

  bool HasGlyph(const FontAsset* font, uint32_t codepoint) override {
    TTF_Font* f = font ? SharedFontAnySize(font->file, font->faceIndex) : nullptr;
    return f && TTF_GlyphIsProvided32(f, codepoint) != 0;
  }

 private:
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
