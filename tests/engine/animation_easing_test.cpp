// Clip keys ease towards the next key along the curve named in the key; keys without
// one stay linear, and a misspelt curve stops loading with the key's path named.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/animator.h"
#include "support/test_world.h"

namespace orv {
namespace {

class AnimationEasingTest : public ::testing::Test {
 protected:
  // One clip per curve: x goes from 0 to 100 over one second, then holds.
  void SetUp() override {
    std::string states;
    for (const char* ease : {"", "linear", "step", "in", "out", "inout", "overshoot"}) {
      std::string first = *ease ? std::string("[0, 0, \"") + ease + "\"]" : "[0, 0]";
      states += std::string(states.empty() ? "" : ",") + "{\"name\": \"" + (*ease ? ease : "plain") +
                "\", \"clip\": {\"length\": 2, \"tracks\": [{\"property\": \"position.x\", \"keys\": [" + first +
                ", [1, 100], [2, 100]]}]}}";
    }
    content.Write("anim/eased.json", "{\"states\": [" + states + "]}");
    content.Scene("S", {{{"name", "box"}, {"components", {{{"type", "Animator"}, {"controller", "eased"}}}}}});
    eng = std::make_unique<test::TestEngine>(content.root());
    eng->Boot("S");
    box = eng->world().Find("box");
    ani = box->GetComponent<Animator>();
  }
  float XAt(const std::string& state, float seconds) {
    ani->Play(state, 0, seconds / 2);  // the clips last two seconds
    return box->transform.localPosition.x;
  }
  test::ScratchContent content;
  std::unique_ptr<test::TestEngine> eng;
  GameObject* box = nullptr;
  Animator* ani = nullptr;
};

TEST_F(AnimationEasingTest, EveryCurveStartsAndEndsOnItsKeys) {
  for (const char* s : {"plain", "linear", "in", "out", "inout", "overshoot"}) {
    EXPECT_FLOAT_EQ(XAt(s, 0), 0) << s;
    EXPECT_NEAR(XAt(s, 0.999f), 100, 1) << s;
    EXPECT_FLOAT_EQ(XAt(s, 1), 100) << s;
    EXPECT_FLOAT_EQ(XAt(s, 1.5f), 100) << s;
  }
  EXPECT_FLOAT_EQ(XAt("step", 0.99f), 0);
  EXPECT_FLOAT_EQ(XAt("step", 1), 100);
}

TEST_F(AnimationEasingTest, CurvesShapeTheWayBetweenKeys) {
  // A key without a curve is linear, as clips written before curves existed expect.
  EXPECT_FLOAT_EQ(XAt("plain", 0.25f), 25);
  EXPECT_FLOAT_EQ(XAt("linear", 0.25f), 25);
  // Slow start, slow end, and the two halves of in-out mirror each other.
  EXPECT_NEAR(XAt("in", 0.5f), 12.5f, 1e-3);
  EXPECT_NEAR(XAt("out", 0.5f), 87.5f, 1e-3);
  EXPECT_LT(XAt("inout", 0.25f), 25);
  EXPECT_NEAR(XAt("inout", 0.5f), 50, 1e-3);
  EXPECT_NEAR(XAt("inout", 0.25f) + XAt("inout", 0.75f), 100, 1e-3);
  // Overshoot is ahead of linear early on, runs past the key, and comes back onto it.
  EXPECT_GT(XAt("overshoot", 0.2f), 20);
  float peak = 0;
  for (int i = 1; i < 100; ++i) peak = std::max(peak, XAt("overshoot", i / 100.f));
  EXPECT_GT(peak, 105);
  EXPECT_LT(peak, 115);
}

TEST(AnimationEasingContent, AnUnknownCurveIsNamedWithItsKey) {
  test::ScratchContent content;
  content.Write("anim/bad.json", R"({"states": [{"name": "A", "clip": {"length": 1, "tracks": [
      {"property": "rotation", "keys": [[0, 0, "bounce"], [1, 90]]}]}}]})");
  content.Scene("S", {{{"name", "box"}, {"components", {{{"type", "Animator"}, {"controller", "bad"}}}}}});
  test::TestEngine eng(content.root());
  try {
    eng.Boot("S");
    FAIL() << "expected a content error";
  } catch (const ContentError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("keys[0][2]"), std::string::npos) << what;
    EXPECT_NE(what.find("\"bounce\""), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace orv
