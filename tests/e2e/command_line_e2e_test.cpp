// The command line as a user meets it: --scene starts where the debug menu's rows start,
// and a terminal shows diagnostics only with --verbose (failures always).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "e2e/run_game.h"

namespace orv::test {
namespace {

// Starts the game with chosen arguments and compares two records of each run: the trace, which
// holds every expected log line, and the error text, which is what a terminal would show. HasLog
// needs the whole text of a log entry to match, while error text is searched for a part. The help
// test reads standard output instead, so it runs the binary through the shell into a file.
bool HasLog(const GameRun& run, const std::string& text) {
  for (auto& l : run.trace)
    if (l["event"] == "log" && l["text"] == text) return true;
  return false;
}

TEST(CommandLine, SceneStartsWithTheStateItsDebugMenuRowPrepares) {
  struct Case {
    const char* scene;
    // Stages count from zero: GameMainS3 is expected with StageCount 2 and, in its analytics line,
    // level 2.
    int stage, demoNo;
    int level;            // the battle's analytics level, -1: no battle
    const char* logLine;  // a line the scene writes when it starts with that state
  } cases[] = {
      {"GameMainS1", 0, 0, 0, nullptr},
      {"GameMainS3", 2, 0, 2, nullptr},
      {"GameMainS5", 4, 0, 4, nullptr},
      {"DemoMain", 0, 0, -1, "Demo 0 Start StageCount : 0"},
      {"DemoMainContinue", 0, 2, -1, nullptr},
      {"DemoMainTeaBreak", 2, 3, -1, "Ad Play Start!"},
      {"StaffRoll", 4, 2, -1, nullptr},
      {"TitleScene", 0, 0, -1, nullptr},
  };
  for (const Case& c : cases) {
    GameRun run = RunGame({"--headless", "--scene", c.scene, "--frames", "40"});
    ASSERT_EQ(run.exitStatus, 0) << c.scene << ": " << run.stderrText;
    const nlohmann::json* entered = nullptr;
    for (auto& l : run.trace)
      if (l["event"] == "scene" && l["name"] == c.scene) entered = &l;
    ASSERT_NE(entered, nullptr) << c.scene;
    EXPECT_EQ((*entered)["StageCount"], c.stage) << c.scene;
    EXPECT_EQ((*entered)["DemoNo"], c.demoNo) << c.scene;
    const nlohmann::json* analytics = run.Last("analytics");
    if (c.level >= 0) {
      ASSERT_NE(analytics, nullptr) << c.scene;
      EXPECT_EQ((*analytics)["kind"], "level_start") << c.scene;
      EXPECT_EQ((*analytics)["level"], c.level) << c.scene;
    } else {
      // A scene without a battle must trace no analytics event at all, not just no level_start.
      EXPECT_EQ(analytics, nullptr) << c.scene;
    }
    if (c.logLine) {
      EXPECT_TRUE(HasLog(run, c.logLine)) << c.scene;
    }
  }
}

TEST(CommandLine, ASceneThatCannotBeStartedIsAOneLineError) {
  // StartUp is a real scene, the one a normal boot enters first, yet it is refused as a starting
  // point just like an unknown or empty name.
  for (const char* scene : {"Nowhere", "Loading", "StartUp", ""}) {
    GameRun run = RunGame({"--headless", "--scene", scene, "--frames", "5"});
    EXPECT_NE(run.exitStatus, 0) << scene;
    EXPECT_NE(run.stderrText.find("--scene"), std::string::npos) << run.stderrText;
    // An empty name gives nothing to look for between the quotes, so only the option's name is
    // checked for it.
    if (*scene) {
      EXPECT_NE(run.stderrText.find(std::string("\"") + scene + "\""), std::string::npos) << run.stderrText;
    }
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
  }
}

TEST(CommandLine, DiagnosticsStayInTheTraceUnlessVerboseAndFailuresAlwaysShow) {
  // Named per process: two test runs on one machine must not share it.
  const std::string input =
      (std::filesystem::temp_directory_path() / ("orvelle-verbose-input-" + std::to_string(getpid()) + ".jsonl")).string();
  {
    // The inner block closes the stream, so the line is written out before the game opens the
    // file.
    std::ofstream out(input);
    out << "{\"frame\": 5, \"tap\": \"No_Such_BTN\"}\n";
  }
  // A tap on a missing tag counts as a failure, so this line must reach the terminal in both
  // passes, unlike the diagnostics below.
  const std::string missed = "input: no active object tagged \"No_Such_BTN\" on frame 5";
  const std::vector<std::string> diagnostics = {"英語:English", "Analytics level_start level 0"};
  for (bool verbose : {false, true}) {
    std::vector<std::string> args = {"--headless", "--scene", "GameMainS1", "--frames", "30", "--input", input};
    if (verbose) args.push_back("--verbose");
    // LC_ALL, LC_MESSAGES and LANGUAGE outrank LANG, so they are emptied to keep the tester's own
    // locale out of the run.
    GameRun run = RunGame(args, "LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=");
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    for (const std::string& line : diagnostics) {
      EXPECT_TRUE(HasLog(run, line)) << line;
      // Comparing with verbose checks both ways: the line is present with the flag and absent
      // without it.
      EXPECT_EQ(run.stderrText.find(line) != std::string::npos, verbose) << verbose << ": " << run.stderrText;
    }
    EXPECT_TRUE(HasLog(run, missed));
    EXPECT_NE(run.stderrText.find(missed), std::string::npos) << verbose << ": " << run.stderrText;
  }
  std::filesystem::remove(input);
}

TEST(CommandLine, HelpNamesVerboseAndTheScenes) {
  const std::string out = (std::filesystem::temp_directory_path() / "orvelle-help.txt").string();
  const std::string cmd = std::string("'") + ORVELLE_BINARY + "' --help > '" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* word : {"--verbose", "--scene NAME", "DemoMainTeaBreak", "GameMainS1 ... GameMainS5"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace orv::test
