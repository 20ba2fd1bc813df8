// Prints the characters the game's own text tables show, per language, as one JSON
// object: {"ja": {"story": "...", "interface": "..."}, "en": ...}. Story pages are drawn
// only in their language's faces; interface texts (the system table and the help texts)
// also land on the fixed labels' faces, whatever the language. The web build cuts its
// fonts to these sets (scripts/web_fonts.py), so it reads the tables the game fills, not
// a copy of them.
//
// Built on the host from src/texts alone: the help texts' table is private to its file,
// so that file is compiled in here.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "texts/help_texts.cpp"
#include "texts/script_data.h"

namespace {

constexpr const char* kLanguages[] = {"ja", "en", "zh-Hant", "zh-Hans", "ko", "fr"};
constexpr int kLanguageCount = 6;

// Adds each code point of a UTF-8 string; a malformed byte stops the tool, since a
// character it cannot read is one the fonts might miss.
bool AddCodepoints(const std::string& utf8, std::set<uint32_t>& out) {
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= utf8.size()) return false;
    uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + size_t(k)]);
      if ((next >> 6) != 2) return false;
      cp = cp << 6 | (next & 0x3Fu);
    }
    // Line breaks and tabs lay out, they are not drawn.
    if (cp >= 0x20) out.insert(cp);
    i += size_t(extra) + 1;
  }
  return true;
}

void AppendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | cp >> 6);
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | cp >> 18);
    out += char(0x80 | (cp >> 12 & 0x3F));
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// As a JSON string: only the quote, the backslash and the controls need escapes.
std::string Quoted(const std::set<uint32_t>& cps) {
  std::string out = "\"";
  for (uint32_t cp : cps) {
    if (cp == '"' || cp == '\\') out += '\\';
    AppendUtf8(cp, out);
  }
  return out + "\"";
}

}  // namespace

int main() {
  orv::ScriptDataCV::Init();
  orv::ScriptDataSystemCV::Init();
  std::set<uint32_t> story[kLanguageCount], interface[kLanguageCount];
  bool ok = true;
  for (int lang = 0; lang < kLanguageCount; ++lang) {
    for (const auto& rec : orv::ScriptDataCV::ScData)
      if (rec) ok &= AddCodepoints(rec->ScriptBody[size_t(lang)], story[lang]);
    for (const auto& rec : orv::ScriptDataSystemCV::ScData)
      if (rec) ok &= AddCodepoints(rec->ScriptBody[size_t(lang)], interface[lang]);
    for (const auto& row : orv::kRows) ok &= AddCodepoints(row.body[size_t(lang)], interface[lang]);
  }
  if (!ok) {
    std::fprintf(stderr, "text_chars: a text table holds text that is not UTF-8\n");
    return 1;
  }
  std::printf("{\n");
  for (int lang = 0; lang < kLanguageCount; ++lang)
    std::printf("  \"%s\": {\"story\": %s, \"interface\": %s}%s\n", kLanguages[lang], Quoted(story[lang]).c_str(),
                Quoted(interface[lang]).c_str(), lang + 1 < kLanguageCount ? "," : "");
  std::printf("}\n");
  return 0;
}
