// The object world's invariants are asserts (debug builds): a break stops the run at the
// line that broke it instead of surfacing frames later as a freed pointer or a hang.
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace orv {
namespace {

TEST(WorldInvariants, AParentInsideTheObjectsOwnSubtreeStopsTheRun) {
#ifdef NDEBUG
  GTEST_SKIP() << "asserts are compiled out";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    int parentDepth;  // 0: the object itself, 1: its child, 2: its grandchild
  };
  for (const Case c : {Case{"itself", 0}, Case{"its child", 1}, Case{"its grandchild", 2}}) {
    EXPECT_DEATH(
        {
          test::ScratchContent content;
          content.Scene("A", nlohmann::json::array());
          test::TestEngine eng(content.root());
          eng.Boot("A");
          GameObject* root = eng.world().CreateObject("root");
          GameObject* below = root;
          for (int i = 0; i < c.parentDepth; ++i) below = eng.world().CreateObject("below", below);
          root->transform.SetParent(below);
        },
        "parented under itself or its descendants")
        << c.what;
  }
#endif
}

}  // namespace
}  // namespace orv
