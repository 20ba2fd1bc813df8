// The continue window's countdown on the "Go battle" button: the seconds shown, the ring,
// the ticks of the last seconds, and that it leaves the window's own timing alone.
#include <gtest/gtest.h>

#include <cmath>

#include "story/continue_countdown.h"
#include "story_rig.h"

namespace orv {
namespace {

using test::StoryRig;

class Countdown : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Enter("DemoMainContinue", 2, 0);
    rig.RunUntilRunning();
    GameObject* obj = rig.world().Find("Countdown");
    ASSERT_NE(obj, nullptr);
    cd = obj->GetComponent<ContinueCountdown>();
    ASSERT_NE(cd, nullptr);
    source = obj->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
  }

  DemoScript& dm() { return rig.story(); }
  std::string Shown() { return cd->Number->text; }
  // Clockwise from twelve o'clock, in turns (0..1), of the ring's last point.
  float RingEnd() {
    const auto& p = cd->Ring->positions;
    if (p.empty()) return 0;
    const Vec3 c = cd->gameObject().transform.position();
    float a = std::atan2(p.back().x - c.x, p.back().y - c.y) / (2 * 3.14159265f);
    return a <= 1e-4f ? a + 1 : a;
  }

  StoryRig rig;
  ContinueCountdown* cd = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(Countdown, ShowsTheWholeSecondsLeftAndARingOfWhatIsLeft) {
  struct Case {
    float clock;  // ContinueTime at the end of the frame
    const char* shown;
    float ringEnd;  // turns
  } cases[] = {
      {0.0f, "10", 1.0f}, {0.5f, "10", 0.95f}, {1.0f, "9", 0.9f}, {5.0f, "5", 0.5f},
      {7.5f, "3", 0.25f}, {9.9f, "1", 0.01f},
  };
  for (const Case& c : cases) {
    dm().ContinueTime = c.clock - rig.world().time().deltaTime;  // this frame adds one frame time
    rig.eng.Step();
    ASSERT_NEAR(dm().ContinueTime, c.clock, 1e-4f);
    EXPECT_EQ(Shown(), c.shown) << c.clock;
    EXPECT_NEAR(RingEnd(), c.ringEnd, 0.005f) << c.clock;
    const Vec3 centre = cd->gameObject().transform.position();
    for (const Vec3& p : cd->Ring->positions)
      ASSERT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), cd->Radius, 1e-3f) << c.clock;
  }
}

TEST_F(Countdown, TheLastThreeSecondsTickOnceEachAndTheWindowKeepsItsTiming) {
  const int before = source->oneShots;
  std::vector<std::string> seen;
  std::vector<std::pair<std::string, int>> ticks;  // shown number and oneShots when it changed
  int framesOpen = 0;
  for (int f = 0; f < 700 && dm().CountDownStatus == 0; ++f) {
    rig.eng.Step();
    if (dm().CountDownStatus == 0) ++framesOpen;
    if (seen.empty() || seen.back() != Shown()) {
      seen.push_back(Shown());
      ticks.push_back({Shown(), source->oneShots - before});
    }
  }
  // The countdown goes with the button when the window closes, still showing 1.
  EXPECT_EQ(seen, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
  for (auto& [shown, heard] : ticks) {
    const int n = std::stoi(shown);
    EXPECT_EQ(heard, n <= 3 ? 4 - n : 0) << shown;
  }
  EXPECT_EQ(source->oneShots - before, 3);
  // The window is the controller's: ten seconds of frames, then the button goes.
  EXPECT_EQ(framesOpen, 599);
  EXPECT_FALSE(dm().ContinueBtn->activeSelf());
  int logged = 0;
  for (const std::string& line : rig.Logs()) logged += line.rfind("Continue countdown: ", 0) == 0;
  EXPECT_EQ(logged, 3);
}

}  // namespace
}  // namespace orv
