// The text machine of the story scenes, driven frame by frame in "DemoMain" (stage 1,
// English): typing pace, whole characters, commands, pauses, fast-forward, wrapping, indents,
// script switches, errors and the buffer limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "story_rig.h"
#include "texts/script_data.h"

namespace orv {
namespace {

using test::StoryRig;

constexpr size_t kEnglish = 1;

class ScriptPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Enter("DemoMain", 0, 0);
    rig.RunUntilRunning();
  }

  DemoScript& dm() { return rig.story(); }

  // Replaces the English body of `id` and starts the machine on it; the next frame types.
  void Play(const std::string& body, const std::string& id = "st1_1") {
    for (auto& rec : ScriptDataCV::ScData)
      if (rec->ScriptID_Name == id) rec->ScriptBody[kEnglish] = body;
    dm().BeginScript(id);
  }

  std::string Shown() { return dm().TextBase->text; }

  // Frames (1 = the first after Play) in which the shown text changed, up to `frames`.
  std::vector<int> ChangeFrames(int frames) {
    std::vector<int> out;
    std::string last = Shown();
    for (int f = 1; f <= frames; ++f) {
      rig.eng.Step();
      if (Shown() != last) out.push_back(f);
      last = Shown();
    }
    return out;
  }

  // Steps until the machine waits at a page end or stops (bounded).
  void StepUntilQuiet(int limit = 5000) {
    for (int i = 0; i < limit && dm().ScriptOn && dm().ScriptStatus != DemoScript::kPageEnd; ++i) rig.eng.Step();
  }

  int CountLog(const std::string& text) {
    int n = 0;
    for (auto& l : rig.Logs()) n += l == text;
    return n;
  }

  StoryRig rig;
};

TEST_F(ScriptPlayer, CharactersComeEveryScriptWaitPlusOneFrames) {
  struct Case {
    const char* body;
    std::vector<int> frames;
  } cases[] = {
      {"@SP[1]abcd@ED", {1, 3, 5, 7}},
      {"@SP[2]abcd@ED", {1, 4, 7, 10}},
      {"@SP[5]abcd@ED", {1, 7, 13, 19}},
      {"abc@ED", {1, 8, 15}},  // before any @SP: 6 frames of pause
  };
  for (const Case& c : cases) {
    Play(c.body);
    EXPECT_EQ(ChangeFrames(30), c.frames) << c.body;
  }
}

TEST_F(ScriptPlayer, MultiByteCharactersAreTypedWhole) {
  Play("@SP[1]\xE3\x81\x82\xF0\x9F\x8D\x9E" "b@ED");  // あ, 🍞 (4 bytes), b
  std::vector<std::string> seen;
  for (int f = 0; f < 6; ++f) {
    rig.eng.Step();
    if (seen.empty() || seen.back() != Shown()) seen.push_back(Shown());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"\xE3\x81\x82", "\xE3\x81\x82\xF0\x9F\x8D\x9E",
                                             "\xE3\x81\x82\xF0\x9F\x8D\x9E" "b"}));
}

TEST_F(ScriptPlayer, CommandsUseNoStepOfTheirOwn) {
  struct Case {
    const char* body;
    const char* firstFrame;
  } cases[] = {
      {"@SP[3]@/x@ED", "\nx"},
      {"@AN[13]@SP[3]y@ED", "y"},
      {"@AS[7]@TB@TN@SP[3]z@ED", "z"},
  };
  for (const Case& c : cases) {
    Play(c.body);
    rig.eng.Step();
    EXPECT_EQ(Shown(), c.firstFrame) << c.body;
  }
  EXPECT_EQ(dm().ani->GetCurrentAnimatorStateInfo(0).name, "Scene13");
}

TEST_F(ScriptPlayer, WaitPausesForItsFramesInsteadOfTheTypingPause) {
  Play("@SP[1]a@WT[5]b@ED");
  // a at 1; the @WT step at 3 shows nothing new; b comes 5 + 1 frames after it.
  EXPECT_EQ(ChangeFrames(12), (std::vector<int>{1, 9}));
}

TEST_F(ScriptPlayer, TheFaceOffHoldsItsFirstStateFor241Frames) {
  rig.Enter("DemoMain", 0, 4);  // stage 5 carries st5_5's illustration
  rig.RunUntilRunning();
  dm().BeginScript("st5_5");
  int firstFrameOf54 = 0;
  for (int f = 1; f <= 260 && !firstFrameOf54; ++f) {
    rig.eng.Step();
    const std::string state = dm().ani->GetCurrentAnimatorStateInfo(0).name;
    if (f == 1) {
      EXPECT_EQ(state, "Scene53");
    }
    if (state == "Scene54") firstFrameOf54 = f;
  }
  EXPECT_EQ(firstFrameOf54, 242);
  EXPECT_FALSE(dm().ScriptOn);
  EXPECT_EQ(dm().DemoEndStatus, 1);
}

TEST_F(ScriptPlayer, ATapShowsTheRestOfThePageAndOnlyTheStoryVariantsPlayTheLastState) {
  struct Case {
    int demoNo;
    const char* state;
  } cases[] = {{0, "Scene16"}, {1, "Scene16"}, {2, "Scene12"}, {3, "Scene12"}};
  for (const Case& c : cases) {
    rig.pv().DemoNo = c.demoNo;
    Play("@SP[5]@AN[12]ab@AN[14]cd@WT[9]@AN[16]ef@ED");
    rig.eng.Step();
    ASSERT_EQ(Shown(), "a");
    rig.PressNothing();  // the tap only switches to fast-forward
    EXPECT_EQ(Shown(), "a");
    rig.eng.Step();
    EXPECT_EQ(Shown(), "abcdef") << c.demoNo;
    EXPECT_EQ(dm().ani->GetCurrentAnimatorStateInfo(0).name, c.state) << c.demoNo;
    EXPECT_EQ(dm().DemoEndStatus, 1);
  }
}

// Typing and fast-forward frames read no pointer: a press there is kept and taken by the
// next frame that reads one, so no tap is lost.
TEST_F(ScriptPlayer, ATapOnAFrameThatReadsNoPointerIsTakenByTheNext) {
  // At @SP[2] frames 1, 4, 7 ... type; a tap on frame 4 fast-forwards from frame 5.
  Play("@SP[2]abcdefgh@ED");
  rig.eng.Step(3);
  ASSERT_EQ(Shown(), "a");
  rig.PressNothing();
  EXPECT_EQ(Shown(), "ab");
  EXPECT_EQ(dm().ScriptStatus, DemoScript::kPausing);
  rig.eng.Step();
  EXPECT_EQ(dm().ScriptStatus, DemoScript::kFastForward);
  rig.eng.Step();
  EXPECT_EQ(Shown(), "abcdefgh");

  // A tap on the fast-forward frame turns the page that frame finished, one frame later.
  for (auto& rec : ScriptDataCV::ScData)
    if (rec->ScriptID_Name == "st1_2") rec->ScriptBody[kEnglish] = "@SP[2]next@ED";
  Play("@SP[2]abcdef@SC[st1_2]");
  rig.eng.Step();
  dm().ScriptStatus = DemoScript::kFastForward;
  rig.PressNothing();
  EXPECT_EQ(dm().ScriptStatus, DemoScript::kPageEnd);
  EXPECT_EQ(Shown(), "abcdef");
  rig.eng.Step();
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(dm().ScriptStatus, DemoScript::kTyping);
  rig.eng.Step();
  EXPECT_EQ(Shown(), "n");

  // A kept tap is taken once: the page is not turned again without a new tap.
  StepUntilQuiet();
  rig.eng.Step(20);
  EXPECT_EQ(Shown(), "next");
}

TEST_F(ScriptPlayer, IndentTagsGoBeforeTheRightNewlines) {
  Play("@SP[1]Host \xE2\x80\x9C@TBWe start now.@/Are you ready?@/Set?\xE2\x80\x9D@TN@/She nodded.@/Twice.@ED");
  StepUntilQuiet();
  char width[32];
  std::snprintf(width, sizeof width, "%.2f", double(dm().IndentPer));
  EXPECT_GT(dm().IndentPer, 0);
  EXPECT_EQ(Shown(), std::string("Host \xE2\x80\x9CWe start now.<line-indent=") + width +
                         ">\nAre you ready?\nSet?\xE2\x80\x9D</line-indent>\nShe nodded.\nTwice.");
}

// A line breaks by itself after the character that took it past the box's width less the
// margin, and under a hanging indent less the indent too; typed or fast-forwarded alike.
TEST_F(ScriptPlayer, LinesWrapAfterTheCharacterThatCrossesTheWidthLessMarginAndIndent) {
  const std::string name = "Host \xE2\x80\x9C";
  const std::string xs(120, 'x');
  struct Case {
    const char* what;
    std::string body;
    bool fastForward;
  } cases[] = {
      {"typed", "@SP[1]" + xs + "@ED", false},
      {"fast-forwarded", "@SP[1]" + xs + "@ED", true},
      {"typed under an indent", "@SP[1]" + name + "@TB" + xs + "@ED", false},
      {"fast-forwarded under an indent", "@SP[1]" + name + "@TB" + xs + "@ED", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(c.body);
    dm().TextWidthSize = DemoScript::kWrapMargin + 300;
    rig.eng.Step();
    if (c.fastForward) rig.PressNothing();
    StepUntilQuiet();
    ASSERT_FALSE(dm().ScriptOn);
    // The page without its indent tags, one entry a line.
    std::string page = Shown();
    const size_t open = page.find("<line-indent=");
    if (open != std::string::npos) page.erase(open, page.find('>', open) + 1 - open);
    std::vector<std::string> lines;
    for (size_t at = 0;;) {
      const size_t nl = page.find('\n', at);
      lines.push_back(page.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
    auto width = [&](const std::string& text) {
      dm().TextBase2->text = text;
      return dm().TextBase2->preferredWidth();
    };
    const bool indented = open != std::string::npos;
    EXPECT_EQ(indented, c.body.find("@TB") != std::string::npos);
    const float indent = indented ? width(name) : 0.f;
    EXPECT_EQ(dm().IndentPer, indent);
    ASSERT_GE(lines.size(), 3u) << page;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      joined += lines[i];
      if (i + 1 == lines.size()) break;  // the last line is what was left
      const float limit = 300 - indent;
      EXPECT_GT(width(lines[i]), limit) << "line " << i << ": " << lines[i];
      EXPECT_LE(width(lines[i].substr(0, lines[i].size() - 1)), limit) << "line " << i << ": " << lines[i];
    }
    EXPECT_EQ(joined, (indented ? name : "") + xs);
  }
}

TEST_F(ScriptPlayer, ASecondIndentStartIsIgnoredUntilTheNextScript) {
  Play("@SP[1]A: \xE2\x80\x9C@TBx@/y\xE2\x80\x9D@TN@/Longer name: \xE2\x80\x9C@TBz@/w@SC[st1_2]");
  for (auto& rec : ScriptDataCV::ScData)
    if (rec->ScriptID_Name == "st1_2") rec->ScriptBody[kEnglish] = "@SP[1]Much longer: \xE2\x80\x9C@TBq@/r@ED";
  for (int i = 0; i < 100 && dm().IndentFlg == 0; ++i) rig.eng.Step();
  const float first = dm().IndentPer;  // measured at the first @TB, after "A: “"
  ASSERT_GT(first, 0);
  StepUntilQuiet();
  EXPECT_EQ(dm().IndentPer, first);
  EXPECT_EQ(Shown().find("<line-indent="), Shown().rfind("<line-indent="));  // one opening tag
  EXPECT_EQ(dm().IndentFlg, 0);  // the script switch reset the flags
  rig.PressNothing();
  StepUntilQuiet();
  EXPECT_GT(dm().IndentPer, first);  // the new script's @TB measured again
  EXPECT_NE(Shown().find("<line-indent="), std::string::npos);
}

TEST_F(ScriptPlayer, SwitchingToAMissingScriptLeavesThePageAndStops) {
  Play("@SP[1]ab@SC[nowhere]");
  StepUntilQuiet();
  EXPECT_FALSE(dm().ScriptOn);
  EXPECT_EQ(dm().DemoEndStatus, 0);
  rig.PressNothing();
  rig.eng.Step(30);
  EXPECT_EQ(Shown(), "ab");
  EXPECT_EQ(rig.LastScene(), "DemoMain");
  EXPECT_EQ(dm().FadeStatus, DemoScript::kRunning);
}

TEST_F(ScriptPlayer, ABadCommandLogsAndStopsWhereItIs) {
  struct Case {
    const char* body;
    const char* shown;
    int demoEnd;
  } cases[] = {
      {"@SP[1]a@Qb@ED", "a", 0},
      {"@SP[1]a@SXb@ED", "a", 0},
      {"@SP[1]a@TQb@ED", "a", 0},
      {"@SP[1]a@", "a", 1},  // nothing after the "@": the body has ended too
  };
  for (const Case& c : cases) {
    const int before = CountLog("CommandError!");
    Play(c.body);
    rig.eng.Step(10);
    EXPECT_EQ(CountLog("CommandError!"), before + 1) << c.body;
    EXPECT_FALSE(dm().ScriptOn) << c.body;
    EXPECT_EQ(Shown(), c.shown) << c.body;
    EXPECT_EQ(dm().DemoEndStatus, c.demoEnd) << c.body;
  }
}

TEST_F(ScriptPlayer, ABodyWithoutEdEndsTheStoryWithItsLastCharacterShown) {
  Play("@SP[1]abc");
  StepUntilQuiet();
  EXPECT_EQ(Shown(), "abc");
  EXPECT_FALSE(dm().ScriptOn);
  EXPECT_EQ(dm().DemoEndStatus, 1);
}

// Text beyond the buffers, unclosed arguments and zero pauses: the machine stays inside
// its buffers and never hangs (the sanitizer builds check the first part).
TEST_F(ScriptPlayer, PagesLinesAndNamesBeyondTheirBuffersStayInside) {
  std::string longPage = "@SP[1]";
  for (int i = 0; i < 1100; ++i) longPage += (i % 40 == 39) ? "@/" : "x";
  longPage += "@ED";
  for (bool fastForward : {false, true}) {
    Play(longPage);
    int pages = 1, typed = 0;
    for (int guard = 0; guard < 10000 && dm().ScriptOn; ++guard) {
      rig.eng.Step();
      if (dm().ScriptStatus == DemoScript::kPageEnd) {
        EXPECT_LE(dm().DstCount, DemoScript::kPageBytes);
        const std::string page = Shown();
        typed += int(std::count(page.begin(), page.end(), 'x'));
        ++pages;
        rig.PressNothing();
      } else if (fastForward && dm().ScriptStatus == DemoScript::kPausing) {
        rig.PressNothing();
      }
    }
    const std::string last = Shown();
    typed += int(std::count(last.begin(), last.end(), 'x'));
    EXPECT_EQ(pages, 2) << fastForward;  // the full page turned instead of overflowing
    EXPECT_EQ(typed, 1100 - 1100 / 40) << fastForward;
    EXPECT_EQ(dm().DemoEndStatus, 1) << fastForward;
  }

  // One line longer than its buffer in a box too wide to wrap: it breaks at the buffer.
  Play("@SP[1]" + std::string(300, 'y') + "@ED");
  dm().TextWidthSize = 1e9f;
  rig.eng.Step();
  rig.PressNothing();  // fast-forward the rest
  StepUntilQuiet();
  EXPECT_EQ(Shown(), std::string(256, 'y') + "\n" + std::string(44, 'y'));

  // A script name longer than its buffer is cut and matches nothing.
  Play("@SP[1]z@SC[" + std::string(200, 'n') + "]");
  StepUntilQuiet();
  EXPECT_EQ(dm().Stc, DemoScript::kIdBytes);
  EXPECT_FALSE(dm().ScriptOn);
  EXPECT_EQ(Shown(), "z");
}

TEST_F(ScriptPlayer, UnclosedArgumentsAndZeroPausesNeitherOverrunNorHang) {
  struct Case {
    const char* body;
    bool error;
    const char* shown;
  } cases[] = {
      {"@SP[1]ab@WT[12", true, "ab"},
      {"@SP[1]ab@SC[st1_2", true, "ab"},
      {"@SP[1]ab@AN[1", true, "ab"},
      {"@SP[3", true, ""},
      {"@SP[0]abc@ED", false, "abc"},
      {"@SP[1]a@WT[0]b@ED", false, "ab"},
      {"@SP[1]a@WT[99999999999999999999]b@ED", false, "a"},  // saturates; a tap goes on
  };
  for (const Case& c : cases) {
    const int before = CountLog("CommandError!");
    Play(c.body);
    rig.eng.Step(40);
    EXPECT_EQ(CountLog("CommandError!") - before, c.error ? 1 : 0) << c.body;
    EXPECT_EQ(Shown(), c.shown) << c.body;
    if (c.error) {
      EXPECT_FALSE(dm().ScriptOn) << c.body;
    }
  }
  // The saturated wait ends at a tap, like any pause.
  rig.PressNothing();
  rig.eng.Step();
  EXPECT_EQ(Shown(), "ab");
  EXPECT_EQ(dm().DemoEndStatus, 1);
}

TEST_F(ScriptPlayer, AZeroPauseTypesLikeAPauseOfOne) {
  Play("@SP[0]abcd@ED");
  EXPECT_EQ(ChangeFrames(12), (std::vector<int>{1, 3, 5, 7}));
}

}  // namespace
}  // namespace orv
