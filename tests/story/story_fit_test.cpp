// Every page of every language, typed through the real text machine with the real fonts
// of the 1920 x 1080 story box: no line may need the automatic wrap, every character
// must have a glyph in its language's font, and every @AN must name a state of the
// scene's illustration.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/text_layout.h"
#include "story/script_data.h"
#include "story_rig.h"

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

struct Finding {
  std::string where;
  std::string what;
};

class Typist {
 public:
  Typist(StoryRig& rig, const std::string& lang) : rig_(rig), lang_(lang) {}

  // Types the chain from the scene's current page to its end, page by page.
  void TypeToEnd() {
    DemoScript& dm = rig_.story();
    dm.enabled = false;  // this loop is the only one driving the machine
    for (int guard = 0; dm.ScriptOn && guard < 500000; ++guard) {
      if (dm.ScriptStatus == DemoScript::kPageEnd) {
        CheckGlyphs(dm);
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

  StoryRig& rig_;
  std::string lang_;
};

TEST(StoryFit, EveryPageOfEveryLanguageFitsTheBoxWithoutAutomaticWraps) {
  std::vector<Finding> findings;
  for (const char* lang : kLanguages) {
    StoryRig rig(lang);
    for (const Chain& c : kChains) {
      rig.Enter(c.scene, c.demoNo, c.stage);
      rig.RunUntilRunning();
      Typist typist(rig, lang);
      typist.TypeToEnd();
      findings.insert(findings.end(), typist.findings.begin(), typist.findings.end());
    }
    // The closing page no scene starts: typed in the story box all the same.
    rig.story().BeginScript("demoplay");
    Typist typist(rig, lang);
    typist.TypeToEnd();
    findings.insert(findings.end(), typist.findings.begin(), typist.findings.end());
    for (const std::string& line : rig.Logs())
      EXPECT_EQ(line.rfind("Animator: no state", 0), std::string::npos) << lang << ": " << line;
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
