#include <gtest/gtest.h>

#include "engine/backend.h"
#include "engine/raster/font_cache.h"

namespace orv {
namespace {

const char* kCjkSans = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(BackendTtf, MeasuresShapedTextAndKnowsItsGlyphs) {
  auto metrics = MakeTtfTextMetrics();
  FontAsset jp{"jp", kCjkSans, 0};
  float small = metrics->Width(&jp, 20, "abc");
  float large = metrics->Width(&jp, 40, "abc");
  EXPECT_GT(small, 0);
  EXPECT_GT(large, small * 1.8f);
  EXPECT_LT(metrics->Width(&jp, 40, "ab"), large);
  EXPECT_GT(metrics->LineHeight(&jp, 40), 40);
  EXPECT_TRUE(metrics->HasGlyph(&jp, 0x3042));     // あ
  EXPECT_FALSE(metrics->HasGlyph(&jp, 0x10FFFD));  // private use: no font has it
}

TEST(BackendTtf, SharedFontsAreKeptPerFileFaceAndSize) {
  const char* serif = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";
  TTF_Font* jp40 = SharedFont(kCjkSans, 0, 40);
  ASSERT_NE(jp40, nullptr);
  EXPECT_EQ(SharedFont(kCjkSans, 0, 40), jp40);
  TTF_Font* others[] = {SharedFont(kCjkSans, 1, 40), SharedFont(kCjkSans, 0, 41), SharedFont(serif, 0, 40)};
  for (TTF_Font* f : others) {
    EXPECT_NE(f, nullptr);
    EXPECT_NE(f, jp40);
  }
  EXPECT_NE(others[0], others[1]);
  EXPECT_EQ(SharedFont(kCjkSans, 0, 40), jp40);  // still open, found again among the others
  EXPECT_EQ(SharedFont(kCjkSans, 1, 40), others[0]);
}

TEST(BackendTtf, CheckFontFileExplainsWhatIsWrong) {
  struct Case {
    FontAsset font;
    bool ok;
    const char* mentions;
  };
  const Case cases[] = {
      {{"jp", kCjkSans, 0}, true, ""},
      {{"tc", kCjkSans, 3}, true, ""},
      {{"gone", "/nonexistent/font.ttf", 0}, false, "/nonexistent/font.ttf"},
      {{"face", kCjkSans, 99}, false, "face 99"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(CheckFontFile(c.font, error), c.ok) << c.font.name;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.font.name << ": " << error;
  }
}

}  // namespace
}  // namespace orv
