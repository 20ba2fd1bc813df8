#include "engine/core/text_layout.h"

#include <cstdlib>

namespace orv {

uint32_t NextCodepoint(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? c : 0xFFFD;
  }
  uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3Fu);
  }
  i += size_t(extra) + 1;
  return cp;
}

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

struct Glyph {
  std::string utf8;
  uint32_t cp;
};

class LineBuilder {
 public:
  LineBuilder(const TextStyle& st, TextMetrics& m) : st_(st), m_(m) {
    extraChar_ = st.characterSpacing / 100.f * st.fontSize;
    extraWord_ = st.wordSpacing / 100.f * st.fontSize;
  }
  // Width of a run of glyphs set on one line.
  float Width(const std::vector<Glyph>& gs) const {
    if (gs.empty()) return 0;
    std::string s;
    int spaces = 0;
    for (auto& g : gs) {
      s += g.utf8;
      if (g.cp == ' ') ++spaces;
    }
    return m_.Width(st_.font, st_.fontSize, s) + extraChar_ * float(gs.size()) + extraWord_ * float(spaces);
  }
  bool PerCharacter() const { return extraChar_ != 0 || extraWord_ != 0; }
  TextLine Make(const std::vector<Glyph>& gs, float indent) const {
    TextLine line;
    line.indent = indent;
    if (!PerCharacter()) {
      std::string s;
      for (auto& g : gs) s += g.utf8;
      if (!s.empty()) line.runs.push_back({indent, s});
    } else {
      std::vector<Glyph> prefix;
      for (auto& g : gs) {
        line.runs.push_back({indent + Width(prefix), g.utf8});
        prefix.push_back(g);
      }
    }
    line.width = indent + Width(gs);
    return line;
  }

 private:
  const TextStyle& st_;
  TextMetrics& m_;
  float extraChar_ = 0, extraWord_ = 0;
};

}  // namespace

TextLayout LayoutText(const std::string& text, const TextStyle& style, float wrapWidth, TextMetrics& metrics) {
  TextLayout out;
  if (!style.font) return out;
  LineBuilder lb(style, metrics);
  float lineHeight = metrics.LineHeight(style.font, style.fontSize) + style.lineSpacing / 100.f * style.fontSize;
  float paragraphGap = style.paragraphSpacing / 100.f * style.fontSize;
  float y = 0;
  float indentState = 0;  // the indent that a line beginning now takes
  float lineIndent = 0;   // the indent of the line being built
  std::vector<Glyph> cur;
  bool lineStarted = false;

  auto emit = [&](bool paragraph) {
    TextLine line = lb.Make(cur, lineIndent);
    line.y = y;
    if (line.width > out.width) out.width = line.width;
    out.lines.push_back(std::move(line));
    y += lineHeight + (paragraph ? paragraphGap : 0);
    cur.clear();
    lineStarted = false;
  };

  size_t i = 0;
  while (i < text.size()) {
    if (style.rich && text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string tag = text.substr(i + 1, close - i - 1);
        if (tag.rfind("line-indent=", 0) == 0) {
          indentState = std::strtof(tag.c_str() + 12, nullptr);
          i = close + 1;
          continue;
        }
        if (tag == "/line-indent") {
          indentState = 0;
          i = close + 1;
          continue;
        }
        if (tag == "br") {
          if (!lineStarted) lineIndent = indentState;
          emit(false);
          i = close + 1;
          continue;
        }
      }
    }
    if (text[i] == '\n') {
      if (!lineStarted) lineIndent = indentState;
      emit(true);
      ++i;
      continue;
    }
    size_t start = i;
    uint32_t cp = NextCodepoint(text, i);
    if (!lineStarted) {
      lineIndent = indentState;
      lineStarted = true;
    }
    cur.push_back({text.substr(start, i - start), cp});
    if (wrapWidth > 0 && cur.size() > 1 && lineIndent + lb.Width(cur) > wrapWidth) {
      // Break after the last space, or before this character when it may break anywhere.
      size_t breakAt = cur.size();
      for (size_t k = cur.size(); k-- > 1;)
        if (cur[k - 1].cp == ' ') {
          breakAt = k;
          break;
        }
      if (breakAt == cur.size()) breakAt = cur.size() - 1;
      std::vector<Glyph> rest(cur.begin() + long(breakAt), cur.end());
      cur.resize(breakAt);
      while (!cur.empty() && cur.back().cp == ' ') cur.pop_back();
      emit(false);
      while (!rest.empty() && rest.front().cp == ' ') rest.erase(rest.begin());
      cur = std::move(rest);
      lineIndent = indentState;
      lineStarted = !cur.empty();
    }
  }
  if (lineStarted || !cur.empty()) emit(false);
  out.height = y;
  return out;
}

}  // namespace orv
