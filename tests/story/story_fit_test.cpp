// Every page of every language, typed through the real text machine with the real fonts
// of the story box at each window size: no line may need the automatic wrap, the last
// line ends clear of the window's inner frame line, every character must have a glyph in
// its language's font, and every @AN must name a state of the scene's illustration.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/backend.h"
#include "engine/core/engine_world.h"
#include "engine/core/text_layout.h"
#include "story_rig.h"
#include "texts/script_data.h"

namespace orv {
namespace {

using test::StoryRig;

struct Chain {
  const char* scene;
  int demoNo;
  int stage;
};

// Each story as a scene plays it: the stage's chain, the ending, the continue screens
// and the tea break.
constexpr Chain kChains[] = {
    {"DemoMain", 0, 0},         {"DemoMain", 0, 1},         {"DemoMain", 0, 2},         {"DemoMain", 0, 3},
    {"DemoMain", 0, 4},         {"DemoMain", 1, 4},         {"DemoMainContinue", 2, 0}, {"DemoMainContinue", 2, 1},
    {"DemoMainContinue", 2, 2}, {"DemoMainContinue", 2, 3}, {"DemoMainContinue", 2, 4}, {"DemoMainTeaBreak", 3, 1},
};

constexpr const char* kLanguages[] = {"ja", "en", "zh-Hant", "zh-Hans", "ko", "fr"};

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}};

// The story window's art (art/story/ui_window.svg, 330 px high): its inner frame line is
// 4 px wide and centred 296 px from the top, so its upper edge lies 294 px down.
constexpr float kWindowArtHeight = 330;
constexpr float kFrameLineTop = 294;
// The clear space, in reference pixels, between a line's box (the face's full height,
// which already holds the descenders) and that line.
constexpr float kFrameMargin = 6;

struct Finding {
  std::string where;
  std::string what;
};

class Typist {
 public:
  Typist(StoryRig& rig, const std::string& lang, Size size) : rig_(rig), lang_(lang), size_(size) {}

  // Types the chain from the scene's current page to its end, page by page.
  void TypeToEnd() {
    DemoScript& dm = rig_.story();
    dm.enabled = false;  // this loop is the only one driving the machine
    for (int guard = 0; dm.ScriptOn && guard < 500000; ++guard) {
      if (dm.ScriptStatus == DemoScript::kPageEnd) {
        CheckGlyphs(dm);
        CheckMargin(dm);
        // The turn of the page needs a press in this frame.
        rig_.eng.Press(200, 300);
        rig_.eng.Step();
        dm.ScriptStep();
        rig_.eng.Release();
        rig_.eng.Step();
        continue;
      }
      const int before = dm.AutoWrapCount();
      const std::string id = dm.ScriptID;
      dm.ScriptStep();
      if (dm.AutoWrapCount() != before) {
        std::ostringstream os;
        os << "wraps after \"" << dm.DstTextWk2 << "\": " << dm.TextBase2->preferredWidth() << " > "
           << dm.TextWidthSize - DemoScript::kWrapMargin - dm.IndentPer;
        findings.push_back({lang_ + " " + id, os.str()});
      }
    }
    EXPECT_FALSE(dm.ScriptOn) << lang_ << ": the chain never ended";
    EXPECT_EQ(dm.DemoEndStatus, 1) << lang_ << " " << dm.ScriptID;
    CheckGlyphs(dm);
    CheckMargin(dm);
  }

  std::vector<Finding> findings;

 private:
  void CheckGlyphs(DemoScript& dm) {
    const std::string& page = dm.TextBase->text;
    TextMetrics& metrics = rig_.world().textMetrics();
    for (size_t i = 0; i < page.size();) {
      if (page[i] == '<') {  // an indent tag
        size_t close = page.find('>', i);
        i = close == std::string::npos ? page.size() : close + 1;
        continue;
      }
      uint32_t cp = NextCodepoint(page, i);
      if (cp == '\n' || cp == ' ') continue;
      if (!metrics.HasGlyph(dm.TextBase->font, cp)) {
        std::ostringstream os;
        os << "no glyph for U+" << std::hex << cp << " in " << dm.TextBase->font->name;
        findings.push_back({lang_ + " " + dm.ScriptID, os.str()});
      }
    }
  }

  // Measured on what is drawn, in screen pixels: the text lines of the box as laid out
  // and rasterised at this window's scale, against the window sprite's frame line.
  void CheckMargin(DemoScript& dm) {
    DrawList list;
    static_cast<EngineWorld&>(rig_.world()).BuildDrawList(list);
    const SpriteItem* window = nullptr;
    for (const DrawItem& item : list.items)
      if (const auto* it = std::get_if<SpriteItem>(&item); it && it->image == "art/story/ui_window.svg") window = it;
    ASSERT_NE(window, nullptr) << where(dm) << ": no story window drawn";
    // The box's lines: the page's font, starting inside the window.
    float lowest = -1e9f;
    const TextItem* lowestLine = nullptr;
    for (const DrawItem& item : list.items) {
      const auto* it = std::get_if<TextItem>(&item);
      if (!it || it->font != dm.TextBase->font) continue;
      if (it->position.x < window->quad[0].x || it->position.x > window->quad[1].x) continue;
      if (it->position.y < window->quad[0].y || it->position.y > window->quad[3].y) continue;
      float bottom = it->position.y + rig_.world().textMetrics().LineHeight(it->font, it->pixelSize);
      if (bottom > lowest) {
        lowest = bottom;
        lowestLine = it;
      }
    }
    if (!lowestLine) return;  // an empty page
    const float k = (window->quad[3].y - window->quad[0].y) / kWindowArtHeight;
    const float frame = window->quad[0].y + kFrameLineTop * k;
    if (lowest > frame - kFrameMargin * k) {
      std::ostringstream os;
      os << "the line \"" << lowestLine->text << "\" ends at " << lowest << " px, " << (frame - lowest)
         << " px above the frame line at " << frame << " (wanted " << kFrameMargin * k << ")";
      findings.push_back({where(dm), os.str()});
    }
  }

  std::string where(const DemoScript& dm) const {
    return lang_ + " " + std::to_string(size_.w) + "x" + std::to_string(size_.h) + " " + dm.ScriptID;
  }

  StoryRig& rig_;
  std::string lang_;
  Size size_;
};

TEST(StoryFit, EveryPageOfEveryLanguageFitsTheBoxAtEverySize) {
  std::vector<Finding> findings;
  for (const Size& size : kSizes) {
    for (const char* lang : kLanguages) {
      StoryRig rig(lang, size.w, size.h);
      for (const Chain& c : kChains) {
        rig.Enter(c.scene, c.demoNo, c.stage);
        rig.RunUntilRunning();
        Typist typist(rig, lang, size);
        typist.TypeToEnd();
        findings.insert(findings.end(), typist.findings.begin(), typist.findings.end());
      }
      // The closing page no scene starts: typed in the story box all the same.
      rig.story().BeginScript("demoplay");
      Typist typist(rig, lang, size);
      typist.TypeToEnd();
      findings.insert(findings.end(), typist.findings.begin(), typist.findings.end());
      for (const std::string& line : rig.Logs())
        EXPECT_EQ(line.rfind("Animator: no state", 0), std::string::npos) << lang << ": " << line;
    }
  }
  for (const Finding& f : findings) ADD_FAILURE() << f.where << ": " << f.what;
}

TEST(StoryFit, EveryContinueIllustrationHasItsThreePoses) {
  StoryRig rig;
  for (int stage = 0; stage < 5; ++stage) {
    rig.Enter("DemoMainContinue", 2, stage);
    rig.eng.Step();
    Animator* ani = rig.story().ani;
    ASSERT_NE(ani, nullptr) << "stage " << stage;
    for (const char* pose : {"Continue1", "Continue2", "Continue3"})
      EXPECT_TRUE(ani->HasState(pose)) << "stage " << stage << " " << pose;
  }
}

}  // namespace
}  // namespace orv
