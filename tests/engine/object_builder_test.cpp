// Building objects from content: a scene's or template's tree is built apart from any
// world and joins one in a single step, waking exactly as objects created in place do.
#include <gtest/gtest.h>

#include "engine/core/object_builder.h"
#include "platform/fields.h"
#include "support/test_world.h"

namespace orv {
namespace {

std::vector<std::string> gCalls;

class Probe : public Component {
 public:
  std::string label;
  bool addOnAwake = false;  // adds a second probe to its object from Awake
  void Awake() override {
    if (label.empty()) label = gameObject().name + "+";  // the one added in play
    gCalls.push_back(label + ".Awake");
    if (addOnAwake) gameObject().AddComponent<Probe>();
  }
  void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
  void Start() override { gCalls.push_back(label + ".Start"); }
  void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
  static void DeclareFields(Fields<Probe>& f) { f.Add("label", &Probe::label).Add("addOnAwake", &Probe::addOnAwake); }
};

nlohmann::json Probed(const std::string& name, nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json obj = {{"name", name}, {"components", {{{"type", "Probe"}, {"label", name}}}}};
  obj.update(extra);
  return obj;
}

class ObjectBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponent<Probe>("Probe");
    gCalls.clear();
    // A copy inside a copy, an inactive child and a component that adds another as it wakes.
    content.Template("Inner", Probed("inner", {{"children", {Probed("innerKid")}}}));
    content.Template("Outer", Probed("outer", {{"children", {Probed("off", {{"active", false}}), {{"template", "Inner"}}}}}));
    content.Scene("S", {Probed("first", {{"components", {{{"type", "Probe"}, {"label", "first"}, {"addOnAwake", true}}}}}),
                        {{"template", "Outer"}, {"name", "placed"}},
                        Probed("last", {{"children", {Probed("lastKid")}}})});
  }
  std::vector<std::string> Take() { return std::exchange(gCalls, {}); }
  test::ScratchContent content;
};

// Objects are numbered and components started in the order the file builds them; what
// Awake adds comes after. An inactive object waits until it is switched on.
TEST_F(ObjectBuilderTest, ASceneWakesInBuildOrder) {
  test::TestEngine eng(content.root());
  eng.Boot("S");
  EXPECT_EQ(Take(), (std::vector<std::string>{"first.Awake", "first+.Awake", "first+.OnEnable", "first.OnEnable",
                                              "outer.Awake", "outer.OnEnable", "inner.Awake", "inner.OnEnable",
                                              "innerKid.Awake", "innerKid.OnEnable", "last.Awake", "last.OnEnable",
                                              "lastKid.Awake", "lastKid.OnEnable"}));
  eng.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"first.Start", "outer.Start", "inner.Start", "innerKid.Start",
                                              "last.Start", "lastKid.Start", "first+.Start"}));
  GameObject* placed = eng.world().Find("placed");
  ASSERT_NE(placed, nullptr);
  GameObject* off = placed->FindChild("off");
  ASSERT_NE(off, nullptr);
  std::vector<GameObject*> built = {eng.world().Find("first"), placed, off, eng.world().Find("inner"),
                                    eng.world().Find("innerKid"), eng.world().Find("last"), eng.world().Find("lastKid")};
  for (size_t i = 1; i < built.size(); ++i) {
    ASSERT_NE(built[i], nullptr) << i;
    EXPECT_LT(built[i - 1]->id(), built[i]->id()) << built[i - 1]->name << " before " << built[i]->name;
  }
  off->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
}

// A copy made in play wakes at once, placed where asked, as the parent's last child; it
// starts in the next frame.
TEST_F(ObjectBuilderTest, ACopyMadeInPlayWakesAtOnceUnderItsParent) {
  test::TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step();
  Take();
  GameObject* parent = eng.world().Find("last");
  const Template* outer = eng.world().FindTemplate("Outer");
  GameObject* copy = eng.world().Instantiate(outer, Vec3{100, -50, 2}, 30, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Outer(Clone)");
  EXPECT_EQ(copy->transform.parent(), parent);
  EXPECT_EQ(parent->transform.children().back(), copy);
  EXPECT_EQ(copy->sceneHandle(), parent->sceneHandle());
  EXPECT_NEAR(copy->transform.position().x, 100, 1e-3);
  EXPECT_NEAR(copy->transform.position().y, -50, 1e-3);
  EXPECT_EQ(eng.world().FindById(copy->id()), copy);
  EXPECT_EQ(Take(), (std::vector<std::string>{"outer.Awake", "outer.OnEnable", "inner.Awake", "inner.OnEnable",
                                              "innerKid.Awake", "innerKid.OnEnable"}));
  eng.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"outer.Start", "inner.Start", "innerKid.Start"}));
}

// A built tree is no world's until adopted: nothing finds it, nothing of it wakes, and
// dropped unadopted it goes without a lifecycle step. Adopted, it is numbered after what
// the world holds, in build order, and still waits to be woken.
TEST_F(ObjectBuilderTest, ABuiltTreeIsNoWorldsUntilAdopted) {
  test::TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step();
  Take();
  EngineWorld& world = eng.world();
  const size_t held = world.OrderedObjects().size();
  const uint64_t newestId = world.Find("lastKid")->id();
  {
    DetachedTree dropped = ObjectBuilder::BuildTemplate(world.content(), world.FindTemplate("Outer"));
    EXPECT_EQ(dropped.objects().size(), 4u);
  }
  EXPECT_EQ(Take(), (std::vector<std::string>{}));
  DetachedTree tree = ObjectBuilder::BuildTemplate(world.content(), world.FindTemplate("Outer"));
  ASSERT_EQ(tree.roots().size(), 1u);
  GameObject* root = tree.roots().front();
  EXPECT_EQ(root->name, "outer");
  EXPECT_EQ(root->id(), 0u);
  EXPECT_EQ(world.Find("outer"), nullptr);
  EXPECT_EQ(world.OrderedObjects().size(), held);
  eng.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{}));

  std::vector<GameObject*> built = tree.objects();
  const int scene = world.Find("first")->sceneHandle();
  std::vector<GameObject*> roots = world.Adopt(std::move(tree), nullptr, scene);
  ASSERT_EQ(roots, std::vector<GameObject*>{root});
  EXPECT_EQ(world.Find("outer"), root);
  EXPECT_EQ(world.OrderedObjects().size(), held + built.size());
  uint64_t id = newestId;
  uint64_t creation = 0;
  for (GameObject* o : built) {
    EXPECT_EQ(world.FindById(o->id()), o) << o->name;
    EXPECT_EQ(o->sceneHandle(), scene) << o->name;
    EXPECT_GT(o->id(), id) << o->name;
    id = o->id();
    for (auto& c : o->components()) {
      EXPECT_GT(c->creationIndex(), creation) << o->name;
      creation = c->creationIndex();
    }
  }
  eng.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace orv
