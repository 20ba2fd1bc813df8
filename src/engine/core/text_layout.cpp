#include "engine/core/text_layout.h"

#include <cstdlib>
#include <string_view>

namespace orv {

TextStyle StyleOf(const Text& label) {
  TextStyle st;
  st.font = label.font;
  st.fontSize = label.fontSize;
  if (auto* rich = dynamic_cast<const RichText*>(&label)) {
    st.rich = true;
    st.characterSpacing = rich->characterSpacing;
    st.wordSpacing = rich->wordSpacing;
    st.lineSpacing = rich->lineSpacing;
    st.paragraphSpacing = rich->paragraphSpacing;
  }
  return st;
}

namespace {

// One character of a line: where its bytes are in the text, and what it is.
struct Glyph {
  size_t start, size;
  uint32_t cp;
};

// What a layout does with a tag it understands. Anything else between "<" and ">" is text.
enum class Tag { None, Indent, EndIndent, Break };

// The tag starting at text[i] (a "<"): sets `next` past it, and the indent that lines
// beginning from here on take when it is an indent tag.
Tag ReadTag(const std::string& text, size_t i, size_t& next, float& indent) {
  size_t close = text.find('>', i);
  if (close == std::string::npos) return Tag::None;
  std::string_view tag(text.data() + i + 1, close - i - 1);
  Tag kind = Tag::None;
  if (tag.substr(0, 12) == "line-indent=") {
    // The value ends at the ">" at the latest: strtof never reads past it.
    indent = std::strtof(text.c_str() + i + 13, nullptr);
    kind = Tag::Indent;
  } else if (tag == "/line-indent") {
    indent = 0;
    kind = Tag::EndIndent;
  } else if (tag == "br") {
    kind = Tag::Break;
  }
  if (kind != Tag::None) next = close + 1;
  return kind;
}

// The bytes a measurement is put together in, kept between layouts so a steady label
// does not allocate.
std::string& Scratch() {
  thread_local std::string scratch;
  return scratch;
}

class LineBuilder {
 public:
  LineBuilder(const std::string& text, const TextStyle& st, TextMetrics& m) : text_(text), st_(st), m_(m) {
    extraChar_ = st.characterSpacing / 100.f * st.fontSize;
    extraWord_ = st.wordSpacing / 100.f * st.fontSize;
  }
  // Width of the first n glyphs set on one line.
  float Width(const std::vector<Glyph>& gs, size_t n) const {
    std::string& s = Scratch();
    s.clear();
    int spaces = 0;
    for (size_t k = 0; k < n; ++k) {
      s.append(text_, gs[k].start, gs[k].size);
      if (gs[k].cp == ' ') ++spaces;
    }
    return Measured(s, n, spaces);
  }
  // Width of a run already put together: `glyphs` characters, `spaces` of them spaces.
  float Measured(const std::string& s, size_t glyphs, int spaces) const {
    if (glyphs == 0) return 0;
    return m_.Width(st_.font, st_.fontSize, s) + extraChar_ * float(glyphs) + extraWord_ * float(spaces);
  }
  bool PerCharacter() const { return extraChar_ != 0 || extraWord_ != 0; }
  // The line of the first n glyphs.
  TextLine Make(const std::vector<Glyph>& gs, size_t n, float indent) const {
    TextLine line;
    line.indent = indent;
    if (!PerCharacter()) {
      std::string run;
      for (size_t k = 0; k < n; ++k) run.append(text_, gs[k].start, gs[k].size);
      if (!run.empty()) line.runs.push_back({indent, std::move(run)});
      line.width = indent + Width(gs, n);
      return line;
    }
    // Each character is placed at the measured width of the characters before it, so
    // the added spacing and the font's kerning both hold; the prefix grows in place.
    std::string& prefix = Scratch();
    prefix.clear();
    int spaces = 0;
    line.runs.reserve(n);
    for (size_t k = 0; k < n; ++k) {
      line.runs.push_back({indent + Measured(prefix, k, spaces), text_.substr(gs[k].start, gs[k].size)});
      prefix.append(text_, gs[k].start, gs[k].size);
      if (gs[k].cp == ' ') ++spaces;
    }
    line.width = indent + Measured(prefix, n, spaces);
    return line;
  }

 private:
  const std::string& text_;
  const TextStyle& st_;
  TextMetrics& m_;
  float extraChar_ = 0, extraWord_ = 0;
};

}  // namespace

TextLayout LayoutText(const std::string& text, const TextStyle& style, float wrapWidth, TextMetrics& metrics) {
  TextLayout out;
  if (!style.font) return out;
  LineBuilder lb(text, style, metrics);
  float lineHeight = metrics.LineHeight(style.font, style.fontSize) + style.lineSpacing / 100.f * style.fontSize;
  float paragraphGap = style.paragraphSpacing / 100.f * style.fontSize;
  float y = 0;
  float indentState = 0;  // the indent that a line beginning now takes
  float lineIndent = 0;   // the indent of the line being built
  std::vector<Glyph> cur;
  bool lineStarted = false;

  // Ends the line with the first n glyphs of `cur`; the caller drops them.
  auto emit = [&](size_t n, bool paragraph) {
    TextLine line = lb.Make(cur, n, lineIndent);
    line.y = y;
    if (line.width > out.width) out.width = line.width;
    out.lines.push_back(std::move(line));
    y += lineHeight + (paragraph ? paragraphGap : 0);
    lineStarted = false;
  };

  size_t i = 0;
  while (i < text.size()) {
    if (style.rich && text[i] == '<') {
      Tag tag = ReadTag(text, i, i, indentState);
      if (tag == Tag::Break) {
        if (!lineStarted) lineIndent = indentState;
        emit(cur.size(), false);
        cur.clear();
      }
      if (tag != Tag::None) continue;
    }
    if (text[i] == '\n') {
      if (!lineStarted) lineIndent = indentState;
      emit(cur.size(), true);
      cur.clear();
      ++i;
      continue;
    }
    size_t start = i;
    uint32_t cp = NextCodepoint(text, i);
    if (!lineStarted) {
      lineIndent = indentState;
      lineStarted = true;
    }
    cur.push_back({start, i - start, cp});
    if (wrapWidth > 0 && cur.size() > 1 && lineIndent + lb.Width(cur, cur.size()) > wrapWidth) {
      // Break after the last space, or before this character when it may break anywhere.
      size_t breakAt = cur.size();
      for (size_t k = cur.size(); k-- > 1;)
        if (cur[k - 1].cp == ' ') {
          breakAt = k;
          break;
        }
      if (breakAt == cur.size()) breakAt = cur.size() - 1;
      size_t kept = breakAt;
      while (kept > 0 && cur[kept - 1].cp == ' ') --kept;
      emit(kept, false);
      size_t from = breakAt;
      while (from < cur.size() && cur[from].cp == ' ') ++from;
      cur.erase(cur.begin(), cur.begin() + long(from));
      lineIndent = indentState;
      lineStarted = !cur.empty();
    }
  }
  if (lineStarted || !cur.empty()) emit(cur.size(), false);
  out.height = y;
  return out;
}

float UnwrappedWidth(const std::string& text, const TextStyle& style, TextMetrics& metrics) {
  if (!style.font) return 0;
  LineBuilder lb(text, style, metrics);
  std::string& line = Scratch();
  line.clear();
  size_t glyphs = 0;
  int spaces = 0;
  float widest = 0;
  float indentState = 0, lineIndent = 0;
  bool lineStarted = false;

  auto emit = [&] {
    float width = lineIndent + lb.Measured(line, glyphs, spaces);
    if (width > widest) widest = width;
    line.clear();
    glyphs = 0;
    spaces = 0;
    lineStarted = false;
  };

  size_t i = 0;
  while (i < text.size()) {
    if (style.rich && text[i] == '<') {
      Tag tag = ReadTag(text, i, i, indentState);
      if (tag == Tag::Break) {
        if (!lineStarted) lineIndent = indentState;
        emit();
      }
      if (tag != Tag::None) continue;
    }
    if (text[i] == '\n') {
      if (!lineStarted) lineIndent = indentState;
      emit();
      ++i;
      continue;
    }
    size_t start = i;
    uint32_t cp = NextCodepoint(text, i);
    if (!lineStarted) {
      lineIndent = indentState;
      lineStarted = true;
    }
    line.append(text, start, i - start);
    ++glyphs;
    if (cp == ' ') ++spaces;
  }
  if (lineStarted || glyphs > 0) emit();
  return widest;
}

}  // namespace orv
