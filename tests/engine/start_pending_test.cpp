// Components start on the first frame they are woken, enabled and active, in creation
// order, whatever happened since the world last looked for them: a component enabled or
// an object activated long after waking, one woken by another's Start, one whose fellow
// waiter was destroyed.
#include <gtest/gtest.h>

#include "platform/fields.h"
#include "support/test_world.h"

namespace orv {
namespace {

std::vector<std::string> gStarts;

class Starter : public Component {
 public:
  bool spawn = false;  // adds a Starter to its object when it starts
  bool startDisabled = false;
  void Awake() override {
    if (startDisabled) enabled = false;
  }
  void Start() override {
    gStarts.push_back(gameObject().name);
    if (spawn) gameObject().AddComponent<Starter>();
  }
  static void DeclareFields(Fields<Starter>& f) { f.Add("spawn", &Starter::spawn).Add("startDisabled", &Starter::startDisabled); }
};

class StartPendingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponent<Starter>("Starter");
    gStarts.clear();
    content.Scene("S", {{{"name", "now"}, {"components", {{{"type", "Starter"}}}}},
                        {{"name", "disabled"}, {"components", {{{"type", "Starter"}, {"startDisabled", true}}}}},
                        {{"name", "doomed"}, {"components", {{{"type", "Starter"}, {"startDisabled", true}}}}},
                        {{"name", "holder"},
                         {"children", {{{"name", "asleep"}, {"active", false}, {"components", {{{"type", "Starter"}}}}}}}},
                        {{"name", "spawner"}, {"components", {{{"type", "Starter"}, {"spawn", true}}}}}});
  }
  std::vector<std::string> StartsOfAFrame(test::TestEngine& eng) {
    gStarts.clear();
    eng.Step();
    return gStarts;
  }
  test::ScratchContent content;
};

TEST_F(StartPendingTest, WaitingComponentsStartOnTheFrameTheyMay) {
  test::TestEngine eng(content.root());
  eng.Boot("S");
  World& w = eng.world();
  EXPECT_EQ(StartsOfAFrame(eng), (std::vector<std::string>{"now", "spawner"}));
  // Added by the spawner's Start: woken then, started on the next frame.
  EXPECT_EQ(StartsOfAFrame(eng), (std::vector<std::string>{"spawner"}));
  EXPECT_EQ(StartsOfAFrame(eng), (std::vector<std::string>{}));
  w.Find("disabled")->GetComponent<Starter>()->enabled = true;  // nothing woke, nothing freed
  EXPECT_EQ(StartsOfAFrame(eng), (std::vector<std::string>{"disabled"}));
  w.Destroy(w.Find("doomed"));
  EXPECT_EQ(StartsOfAFrame(eng), (std::vector<std::string>{}));
  w.Find("holder")->transform.children().at(0)->SetActive(true);  // Find sees active objects only
  EXPECT_EQ(StartsOfAFrame(eng), (std::vector<std::string>{"asleep"}));
  EXPECT_EQ(StartsOfAFrame(eng), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace orv
