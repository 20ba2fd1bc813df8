#pragma once
// Lays a label's text out in lines: explicit breaks, the line-indent tag pair, spacing,
// and (when wrapping) breaks between words, or between characters in scripts without
// spaces. Units are the label's reference pixels.
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/utf8.h"  // NextCodepoint

namespace orv {

struct TextRun {
  float x = 0;  // from the left edge of the rectangle
  std::string text;
};

struct TextLine {
  float y = 0;  // top of the line, from the top of the block
  float width = 0;
  float indent = 0;
  std::vector<TextRun> runs;
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;   // widest line, indent included
  float height = 0;
};

struct TextStyle {
  const FontAsset* font = nullptr;
  float fontSize = 36;
  float characterSpacing = 0, wordSpacing = 0, lineSpacing = 0, paragraphSpacing = 0;
  bool rich = false;  // understands tags
};

TextStyle StyleOf(const Text& label);
// wrapWidth <= 0 lays out without automatic breaks.
TextLayout LayoutText(const std::string& text, const TextStyle& style, float wrapWidth, TextMetrics& metrics);
// LayoutText(text, style, 0, metrics).width, measured a line at a time without building
// the lines: labels that are only measured ask for it on every typed character.
float UnwrappedWidth(const std::string& text, const TextStyle& style, TextMetrics& metrics);

}  // namespace orv
