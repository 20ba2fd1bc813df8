// The game binary as a user starts it: headless boot to the title, a window run on the
// dummy video driver that saves a real picture, and the command line's errors.
#include <algorithm>
#include <filesystem>
#include <set>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "e2e/run_game.h"

namespace orv::test {
namespace {

// Runs the real binary through RunGame and judges it from outside: by its exit status, its error
// text, its trace as parsed JSON lines and, once, a picture on disk. The playing runs are bounded
// by a frame count or by a scene to reach. Where a run should succeed, its exit status is asserted
// before its results are read, so a failed start ends the test there.
TEST(E2E, HeadlessBootPlaysTheLogoFadesAndReachesTheTitle) {
  GameRun run = RunGame({"--headless", "--until", "TitleScene", "--lang", "ja"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"StartUp", "TitleScene"}));
  const nlohmann::json* title = nullptr;
  // There is no break, so the last TitleScene entry wins. The pointer looks into run.trace, which
  // must stay unchanged while it is used.
  for (auto& l : run.trace)
    if (l["event"] == "scene" && l["name"] == "TitleScene") title = &l;
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["StageCount"], 0);
  EXPECT_EQ((*title)["DemoNo"], 0);
  EXPECT_EQ((*title)["AppLanguage"], 0);
  ASSERT_NE(run.Last("resolution"), nullptr);
  EXPECT_EQ((*run.Last("resolution"))["h"], 1080);
  ASSERT_NE(run.Last("exit"), nullptr);
  EXPECT_EQ((*run.Last("exit"))["reason"], "until");
  EXPECT_EQ(run.trace.back()["event"], "exit");
}

TEST(E2E, SameSeedAndInputGiveTheSameTraceByteForByte) {
  auto a = RunGame({"--headless", "--autoplay", "--frames", "2500", "--seed", "7"});
  auto b = RunGame({"--headless", "--autoplay", "--frames", "2500", "--seed", "7"});
  ASSERT_EQ(a.exitStatus, 0);
  // The exit line also reports the memory the process used: a measurement, not the run.
  for (auto* run : {&a, &b}) run->trace.back().erase("peakRssKb");
  // Two runs that both stopped early would also match, so a minimum length is required first.
  ASSERT_GT(a.trace.size(), 60u);  // a battle is in it
  EXPECT_EQ(a.trace, b.trace);
}

// Counts distinct colours in a PNG: a blank frame has one.
int DistinctColours(const std::string& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  // A file that cannot be loaded counts as no colours, which fails the caller's check instead of
  // crashing.
  if (!raw) return 0;
  // In 32-bit RGBA each pixel is one uint32_t, whatever format the PNG had.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  std::set<uint32_t> colours;
  auto* px = static_cast<uint32_t*>(s->pixels);
  // Samples every third pixel both ways: 1280x720 gives 427 by 240 samples. The pitch is in bytes
  // and may include padding, so one row is pitch / 4 pixels on.
  for (int y = 0; y < s->h; y += 3)
    for (int x = 0; x < s->w; x += 3) colours.insert(px[y * (s->pitch / 4) + x]);
  SDL_FreeSurface(s);
  return int(colours.size());
}

TEST(E2E, WindowRunOnTheDummyDriverSavesANonBlankPicture) {
  std::string file = (std::filesystem::temp_directory_path() / "orvelle-window-shot.png").string();
  // A picture left by an earlier run would make the existence check pass.
  std::filesystem::remove(file);
  GameRun run = RunGame({"--frames", "90", "--screen", "1280x720", "--screenshot", "80:" + file},
                        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_GT(DistinctColours(file), 20);
  std::filesystem::remove(file);
}

TEST(E2E, BadArgumentsAndContentGiveOneLineAndNonZeroExit) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--frames", "many"}, "--frames"},
      {{"--screen", "12x"}, "--screen"},
      {{"--bogus"}, "unknown option"},
      {{"--headless", "--content", "/nonexistent"}, "content folder not found"},
      {{"--headless", "--input", "/nonexistent.jsonl"}, "/nonexistent.jsonl"},
  };
  for (auto& c : cases) {
    GameRun run = RunGame(c.args);
    EXPECT_NE(run.exitStatus, 0) << c.says;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << run.stderrText;
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
  }
}

TEST(E2E, NoDisplaySuggestsHeadless) {
  // With both display variables unset and x11 forced, SDL has no display to open and no other
  // driver to fall back on.
  GameRun run = RunGame({"--frames", "5"}, "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.stderrText.find("--headless"), std::string::npos) << run.stderrText;
}

TEST(E2E, CheckContentPassesOnTheShippedContent) {
  GameRun run = RunGame({"--check-content"});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
}

}  // namespace
}  // namespace orv::test
