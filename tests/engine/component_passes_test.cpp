// The frame's Update and LateUpdate passes walk only components whose type has that code:
// which passes a type has, and that every component with code is still called, in
// object order, whether it came from content or from AddComponent.
#include <gtest/gtest.h>

#include <utility>

#include "platform/fields.h"
#include "support/test_world.h"

namespace orv {
namespace {

std::vector<std::string> gCalls;

class Quiet : public Component {};
class Updates : public Component {
 public:
  void Update() override { gCalls.push_back(gameObject().name + ".Update"); }
};
class LateOnly : public Component {
 public:
  void LateUpdate() override { gCalls.push_back(gameObject().name + ".LateUpdate"); }
};
class Both : public Updates {
 public:
  void LateUpdate() override { gCalls.push_back(gameObject().name + ".LateUpdate"); }
};
class Inherited : public Updates {};  // Update from its base

TEST(ComponentPasses, ATypeHasThePassesItsClassOrABaseOverrides) {
  EXPECT_EQ(ComponentPasses<Quiet>(), 0);
  EXPECT_EQ(ComponentPasses<Updates>(), kUpdatePass);
  EXPECT_EQ(ComponentPasses<LateOnly>(), kLateUpdatePass);
  EXPECT_EQ(ComponentPasses<Both>(), kUpdatePass | kLateUpdatePass);
  EXPECT_EQ(ComponentPasses<Inherited>(), kUpdatePass);
}

TEST(ComponentPasses, EveryComponentWithCodeIsCalledInObjectOrder) {
  RegisterComponent<Quiet>("Quiet");
  RegisterComponent<Updates>("Updates");
  RegisterComponent<LateOnly>("LateOnly");
  RegisterComponent<Both>("Both");
  RegisterComponent<Inherited>("Inherited");
  test::ScratchContent content;
  content.Scene("S", {{{"name", "a"},
                       {"components",
                        {{{"type", "Quiet"}}, {{"type", "Updates"}}, {{"type", "LateOnly"}}}}},
                      {{"name", "b"},
                       {"components", {{{"type", "Both"}}, {{"type", "Quiet"}}}},
                       {"children", {{{"name", "c"}, {"components", {{{"type", "Inherited"}}}}}}}}});
  test::TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step();
  // Added by code: called among the content's, in the order of its object's components.
  eng.world().Find("b")->AddComponent<Inherited>();
  eng.world().Find("a")->AddComponent<Quiet>();
  eng.Step();
  gCalls.clear();
  eng.Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Update", "b.Update", "b.Update", "c.Update", "a.LateUpdate",
                                              "b.LateUpdate"}));
}

// The engine's own types are built from content like the game's: the pictures, texts and
// other plain ones stay out of both passes, particles keep their Update.
TEST(ComponentPasses, TheEnginesOwnTypesHaveThePassesOfTheirCode) {
  test::ScratchContent content;
  content.Scene("S", nlohmann::json::array());
  test::TestEngine eng(content.root());
  eng.Boot("S");
  const std::pair<const char*, uint8_t> kCases[] = {
      {"SpriteRenderer", 0}, {"LineRenderer", 0}, {"MeshRenderer", 0}, {"Text", 0},
      {"RichText", 0},       {"Camera", 0},       {"Animator", 0},     {"ParticleSystem", kUpdatePass},
  };
  for (const auto& [name, passes] : kCases) {
    const ComponentType* type = ComponentRegistry::Get().Find(name);
    ASSERT_NE(type, nullptr) << name;
    EXPECT_EQ(int(type->passes), int(passes)) << name;
  }
}

}  // namespace
}  // namespace orv
