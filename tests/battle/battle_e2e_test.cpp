// The game binary, headless: the debug menu's battle of every stage, played to a win by
// the autoplay.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "e2e/run_game.h"

namespace orv::test {
namespace {

TEST(BattleE2E, TheAutoplayWinsTheDebugMenusBattleOfEveryStage) {
  namespace fs = std::filesystem;
  for (int stage = 1; stage <= 5; ++stage) {
    fs::path input = fs::temp_directory_path() / ("orvelle-battle-" + std::to_string(stage) + ".jsonl");
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the game starts to read it. At frame 30 it taps the debug menu's entry, S3_MAIN for stage 3.
    std::ofstream(input) << "{\"frame\": 30, \"tap\": \"S" << stage << "_MAIN\"}\n";
    GameRun run = RunGame({"--headless", "--debug-menu", "--autoplay", "--input", input.string(), "--until",
                           "DemoMain", "--frames", "20000"});
    // Removed ahead of the assertions, because a failing ASSERT returns from the test and would
    // leave the script behind.
    fs::remove(input);
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    ASSERT_NE(run.Last("exit"), nullptr);
    EXPECT_EQ((*run.Last("exit"))["reason"], "until") << "stage " << stage;

    std::vector<std::string> scenes = run.Scenes();
    std::vector<std::string> expected{"StartUp", "GameMainS" + std::to_string(stage)};
    // Winning stage 2 leads through the tea break first, so its trace has four scenes where the
    // other stages have three.
    if (stage == 2) expected.push_back("DemoMainTeaBreak");
    expected.push_back("DemoMain");
    EXPECT_EQ(scenes, expected) << "stage " << stage;

    std::vector<std::string> kinds;
    for (auto& l : run.trace)
      if (l["event"] == "analytics") {
        kinds.push_back(l["kind"]);
        EXPECT_EQ(l["level"], stage - 1);
      }
    EXPECT_EQ(kinds, (std::vector<std::string>{"level_start", "level_complete"})) << "stage " << stage;

    const nlohmann::json* last = run.Last("battle");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ((*last)["StageStatus"], 13);
    // The next scene carries this battle's score.
    const nlohmann::json* after = nullptr;
    // Finds the first scene after the battle by skipping the two that precede it; for stage 2 that
    // is the tea break, hence DemoNo 3 below.
    for (auto& l : run.trace)
      if (l["event"] == "scene" && l["name"] != "StartUp" && l["name"] != "GameMainS" + std::to_string(stage)) {
        after = &l;
        break;
      }
    ASSERT_NE(after, nullptr);
    EXPECT_EQ((*after)["Score"], (*last)["Score"]);
    EXPECT_EQ((*after)["DemoNo"], stage == 2 ? 3 : 1);
    EXPECT_GT((*last)["Score"].get<int>(), 0);
  }
}

}  // namespace
}  // namespace orv::test
