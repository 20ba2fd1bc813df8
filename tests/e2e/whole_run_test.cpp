// Whole games, headless, as one command each: the autoplay from the boot through five
// stages, the tea break, the ending and the staff roll back to the boot; a lost stage
// that is fought again; a player who gives up; and every language.
#include <gtest/gtest.h>

#include "e2e/run_game.h"

namespace orv::test {
namespace {

struct SceneState {
  std::string name;
  int stage, demo;
  bool operator==(const SceneState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SceneState& s) {
  return os << s.name << "(stage " << s.stage << ", demo " << s.demo << ")";
}

// The analytics lines of a run, in order, as "kind level".
std::vector<std::string> AnalyticsLines(const GameRun& run) {
  std::vector<std::string> out;
  for (auto& l : run.trace)
    if (l["event"] == "analytics") out.push_back(l["kind"].get<std::string>() + " " + std::to_string(l["level"].get<int>()));
  return out;
}

// Each battle of a run won straight through reports its start and its completion with the
// stage it is (0-4), whatever the story scenes around it do to the stage count.
std::vector<std::string> WonStages(int from, int to) {
  std::vector<std::string> out;
  for (int stage = from; stage <= to; ++stage) {
    out.push_back("level_start " + std::to_string(stage));
    out.push_back("level_complete " + std::to_string(stage));
  }
  return out;
}

std::vector<SceneState> SceneStates(const GameRun& run) {
  std::vector<SceneState> out;
  for (auto& l : run.trace)
    if (l["event"] == "scene") out.push_back({l["name"], l.value("StageCount", -1), l.value("DemoNo", -1)});
  return out;
}

// The five stages won in a row, as the trace shows them on each scene change.
const std::vector<SceneState> kWholeGame = {
    {"StartUp", 0, 0},    {"TitleScene", 0, 0},       {"DemoMain", 0, 0},   {"Loading", 0, 0},
    {"GameMainS1", 0, 0}, {"DemoMain", 0, 1},         {"Loading", 1, 0},    {"GameMainS2", 1, 0},
    {"DemoMainTeaBreak", 1, 3}, {"DemoMain", 1, 1},   {"Loading", 2, 0},    {"GameMainS3", 2, 0},
    {"DemoMain", 2, 1},   {"Loading", 3, 0},          {"GameMainS4", 3, 0}, {"DemoMain", 3, 1},
    {"Loading", 4, 0},    {"GameMainS5", 4, 0},       {"DemoMain", 4, 1},   {"StaffRoll", 4, 1},
    {"StartUp", 0, 0},
};

TEST(WholeRun, AutoplayWinsEveryStageAndComesBackToTheBoot) {
  GameRun run = RunGame({"--headless", "--autoplay", "--until", "StartUp:2", "--frames", "60000"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(SceneStates(run), kWholeGame);
  EXPECT_EQ((*run.Last("exit"))["reason"], "until");
  // The score only grows over the run, and the boot leaves it alone.
  int last = 0;
  for (auto& l : run.trace)
    if (l["event"] == "scene") {
      EXPECT_GE(l["Score"].get<int>(), last) << l.dump();
      last = l["Score"];
    }
  EXPECT_GT(last, 0);
  int starts = 0, completes = 0;
  for (auto& l : run.trace)
    if (l["event"] == "analytics") (l["kind"] == "level_start" ? starts : completes) += 1;
  EXPECT_EQ(starts, 5);
  EXPECT_EQ(completes, 5);
  EXPECT_EQ(AnalyticsLines(run), WonStages(0, 4));
}

TEST(WholeRun, ALostStageIsFoughtAgainFromTheContinueScreenAndTheGameGoesOn) {
  GameRun run = RunGame({"--headless", "--autoplay-lose", "2", "--until", "StartUp:2", "--frames", "80000"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  std::vector<SceneState> want = kWholeGame;
  // After the first try at stage 2: the continue screen, then the same battle again.
  auto at = std::find(want.begin(), want.end(), SceneState{"GameMainS2", 1, 0});
  want.insert(at + 1, {{"DemoMainContinue", 1, 2}, {"Loading", 1, 2}, {"GameMainS2", 1, 2}});
  EXPECT_EQ(SceneStates(run), want);
  bool failed = false;
  for (auto& l : run.trace)
    if (l["event"] == "analytics" && l["kind"] == "level_fail") failed = l["level"] == 1;
  EXPECT_TRUE(failed);
  std::vector<std::string> reported = WonStages(0, 0);
  reported.insert(reported.end(), {"level_start 1", "level_fail 1"});
  for (const std::string& line : WonStages(1, 4)) reported.push_back(line);
  EXPECT_EQ(AnalyticsLines(run), reported);
}

TEST(WholeRun, GivingUpOnTheContinueScreenReturnsToTheBoot) {
  GameRun run = RunGame({"--headless", "--autoplay-lose", "1", "--autoplay-give-up", "--until", "StartUp:2",
                         "--frames", "30000"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  std::vector<SceneState> want = {{"StartUp", 0, 0},    {"TitleScene", 0, 0},       {"DemoMain", 0, 0},
                                  {"Loading", 0, 0},    {"GameMainS1", 0, 0},       {"DemoMainContinue", 0, 2},
                                  {"StartUp", 0, 0}};
  EXPECT_EQ(SceneStates(run), want);
  EXPECT_EQ(AnalyticsLines(run), (std::vector<std::string>{"level_start 0", "level_fail 0"}));
}

struct LanguageCase {
  const char* lang;
  int app;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.lang << " (app language " << c.app << ")"; }

class WholeRunLanguage : public ::testing::TestWithParam<LanguageCase> {};

// One run per language, so the runs go side by side under ctest.
TEST_P(WholeRunLanguage, PlaysThroughInItsOwnText) {
  LanguageCase c = GetParam();
  GameRun run = RunGame({"--headless", "--autoplay", "--lang", c.lang, "--until", "StartUp:2", "--frames", "60000"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(SceneStates(run), kWholeGame);
  for (auto& l : run.trace) {
    if (l["event"] == "scene") {
      EXPECT_EQ(l["AppLanguage"], c.app) << l.dump();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeRunLanguage,
                         ::testing::Values(LanguageCase{"ja", 0}, LanguageCase{"en", 1}, LanguageCase{"zh-Hant", 2},
                                           LanguageCase{"zh-Hans", 3}, LanguageCase{"ko", 4}, LanguageCase{"fr", 5},
                                           LanguageCase{"de", 1}),
                         [](const ::testing::TestParamInfo<LanguageCase>& param) {
                           std::string n = param.param.lang;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace orv::test
