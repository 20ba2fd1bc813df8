// The result screen on the game's own content: the winner's picture and line, and the
// way back to the logo scene after a tap.
#include <gtest/gtest.h>

#include <set>

#include "battle_view/result_sc.h"
#include "platform/world.h"
#include "services/fade_controllor.h"
#include "services/public_vale_sc.h"
#include "services/start_up.h"
#include "support/test_world.h"

namespace orv {
namespace {

// Show replaces the engine, so a test may call it repeatedly, but pointers taken from the previous
// world are dead afterwards; result is looked up again each time.
class Result : public ::testing::Test {
 protected:
  // The order counts: booting StartUp publishes the global state, the winner is written there, and
  // only then is the Result scene loaded to read it.
  void Show(int winner) {
    EngineOptions o;
    o.lang = "en";
    eng = std::make_unique<test::TestEngine>(test::GameContentDir(), o);
    eng->Boot("StartUp");
    eng->Step();
    StartUp::PV->GetComponent<PublicValeSc>()->Win_Character = winner;
    eng->world().LoadScene("Result");
    eng->Step(2);
    result = eng->world().Find("Result")->GetComponent<Result_sc>();
  }
  std::string Playing() { return result->ani->GetCurrentAnimatorStateInfo(0).name; }
  // Lists the scenes in the order the trace recorded them, so its last entry is the newest one.
  std::vector<std::string> Scenes() {
    std::vector<std::string> out;
    for (auto& l : eng->trace)
      if (l["event"] == "scene") out.push_back(l["name"]);
    return out;
  }
  std::unique_ptr<test::TestEngine> eng;
  Result_sc* result = nullptr;
};

TEST_F(Result, ShowsTheWinnersPictureAndLine) {
  // Winner 0 is the heroine with fields of her own; 1 to 5 are the opponents, stored at k - 1.
  for (int k = 0; k <= 5; ++k) {
    Show(k);
    ASSERT_EQ(result->E_Win.size(), 5u);
    ASSERT_EQ(result->E_str.size(), 5u);
    const AnimationClip* clip = k == 0 ? result->P_Win : result->E_Win[size_t(k - 1)];
    const std::string& line = k == 0 ? result->P_str : result->E_str[size_t(k - 1)];
    EXPECT_EQ(Playing(), clip->name) << k;
    EXPECT_EQ(result->txt->text, line) << k;
    EXPECT_FALSE(line.empty());
  }
  // Every winner has a picture and a line of its own.
  std::set<std::string> states{result->P_Win->name}, lines{result->P_str};
  for (size_t i = 0; i < 5; ++i) {
    states.insert(result->E_Win[i]->name);
    lines.insert(result->E_str[i]);
  }
  // A set drops duplicates, so six names are left only if no two winners share a picture.
  EXPECT_EQ(states.size(), 6u);
  EXPECT_EQ(lines.size(), 6u);
}

TEST_F(Result, AWinnerWithoutAnEntryIsLoggedAndLeavesThePictureAlone) {
  // 6 would fall one past the five opponents, and -1 lies below the heroine.
  for (int k : {6, -1}) {
    Show(k);
    EXPECT_EQ(Playing(), result->ani->controller->defaultState) << k;
    EXPECT_EQ(result->txt->text, "") << k;
    bool logged = false;
    for (auto& l : eng->trace) logged |= l["event"] == "log" && l["text"] == "Result_sc: no result for winner " + std::to_string(k);
    EXPECT_TRUE(logged) << k;
  }
}

TEST_F(Result, WaitsForTheFadeThenATapThenFadesOutToTheLogoScene) {
  Show(2);
  auto* fade = StartUp::FSc->GetComponent<FadeControllor>();
  ASSERT_FALSE(fade->GetFadeEnd());
  // The status stays 0 after this press, so a tap during the opening fade is neither acted on nor
  // kept for later.
  eng->Press(960, 540);  // too early: the opening fade is still playing
  eng->Step();
  eng->Release();
  EXPECT_EQ(result->status, 0);
  int frames = 0;
  while (result->status == 0 && frames++ < 120) eng->Step();
  ASSERT_EQ(result->status, 1);
  // Ten idle frames show that status 1 does not run out by itself.
  eng->Step(10);
  EXPECT_EQ(result->status, 1);  // only a tap moves on
  eng->Press(960, 540);
  eng->Step();
  eng->Release();
  // The tap starts the closing fade, and LogoScene is loaded from this status.
  EXPECT_EQ(result->status, 2);
  EXPECT_EQ(fade->ani->GetCurrentAnimatorStateInfo(0).name, fade->aclip[1]->name);
  frames = 0;
  while (Scenes().back() != "LogoScene" && frames++ < 120) eng->Step();
  EXPECT_TRUE(fade->GetFadeEnd());
  // The full list also proves that the logo scene was loaded just once.
  EXPECT_EQ(Scenes(), (std::vector<std::string>{"StartUp", "Result", "LogoScene"}));
}

}  // namespace
}  // namespace orv
