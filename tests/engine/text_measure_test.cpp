// A typing label is measured on every character, so the width is measured without
// building runs and kept until something that moves a line changes. Both shortcuts must
// give exactly what the full layout gives, and the kept answer must never go stale.
#include <gtest/gtest.h>

#include <functional>

#include "engine/backend.h"
#include "engine/core/text_layout.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace orv {
namespace {

// These are absolute paths to installed system fonts, so the machine running the tests must have
// them. The objects live at namespace scope because styles and labels keep pointers to them.
const FontAsset kSerif{"serif", "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", 0};
const FontAsset kSansBold{"sans", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0};

// The cases aim at what decides the widest line: breaks written as newlines or tags, an indent
// that shifts a line, unknown and unfinished tags, and a character cut short.
TEST(TextMeasure, UnwrappedWidthIsTheLayoutsWidth) {
  auto metrics = MakeTtfTextMetrics();
  struct Case {
    const char* text;
    float characterSpacing, wordSpacing;
  };
  const Case cases[] = {
      {"In spring, the baker's daughter", 0, 0},
      {"In spring, the baker's daughter", 2, 0},
      {"In spring, the baker's daughter", 0, 4},
      {"short\na much longer second line", 0, 4},
      {"Lisette: <line-indent=212.50>Go!\nif anyone</line-indent>\nOw!", 0, 4},
      {"one<br>two three<br><br>", 2, 0},
      {"<b>not a tag we know</b> <line-indent=", 0, 6},
      {"\xE6\x98\xA5\xE3\x80\x82\xE3\x83\x91\xE3\x83\xB3 \xE3\x81", 2, 0},  // CJK, then a cut character
      {"trailing break\n", 0, 4},
  };
  for (const Case& c : cases)
    for (bool rich : {true, false}) {
      // Each text is measured with rich on and off, as the two functions must agree in both modes.
      TextStyle style{&kSerif, 42, c.characterSpacing, c.wordSpacing, 18, 5, rich};
      float expected = LayoutText(c.text, style, 0, *metrics).width;
      // Without this, two zero widths would count as agreement.
      EXPECT_GT(expected, 0) << c.text;
      // The floats are compared exactly, so both functions must arrive at the same bits; even
      // adding the advances in another order could break this.
      EXPECT_EQ(UnwrappedWidth(c.text, style, *metrics), expected) << c.text << " rich " << rich;
    }
  TextStyle noFont{nullptr, 42, 0, 0, 0, 0, true};
  EXPECT_EQ(UnwrappedWidth("abc", noFont, *metrics), 0);
}

TEST(TextMeasure, PreferredWidthFollowsEveryChangeThatMovesALine) {
  test::ScratchContent content;
  content.Scene("A", nlohmann::json::array());
  test::TestEngine eng(content.root());
  eng.Boot("A");
  RichText* label = eng.world().CreateObject("measure")->AddComponent<RichText>();

  struct Case {
    const char* what;
    std::function<void(RichText&)> change;
  };
  // Each case alters one input of the width. The second keeps the text at 18 characters, so a kept
  // answer checked only by length would be caught.
  const Case cases[] = {
      {"a typed character", [](RichText& t) { t.text += "e"; }},
      {"same length, other letters", [](RichText& t) { t.text = "WWW WWW WWW WWW WW"; }},
      {"a cleared line", [](RichText& t) { t.text.clear(); }},
      {"font size", [](RichText& t) { t.fontSize = 30; }},
      {"font", [](RichText& t) { t.font = &kSansBold; }},
      {"character spacing", [](RichText& t) { t.characterSpacing = 5; }},
      {"word spacing", [](RichText& t) { t.wordSpacing = 12; }},
  };
  for (const Case& c : cases) {
    // One label serves all the cases, so every field a case may change is set back first.
    label->text = "iii iii iii iii ii";
    label->font = &kSerif;
    label->fontSize = 42;
    label->characterSpacing = 0;
    label->wordSpacing = 0;
    const float before = label->preferredWidth();
    // Nothing changed since the last call, so the repeated question must get the identical answer.
    EXPECT_EQ(label->preferredWidth(), before) << c.what;
    c.change(*label);
    const float after = label->preferredWidth();
    EXPECT_EQ(after, LayoutText(label->text, StyleOf(*label), 0, eng.world().textMetrics()).width) << c.what;
    // Proves that the change really moves the width; otherwise a stale answer could pass the
    // comparison above.
    EXPECT_NE(after, before) << c.what;
  }
}

}  // namespace
}  // namespace orv
