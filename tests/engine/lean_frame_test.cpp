// What the frame keeps between frames must never show: a destroyed copy handed out again
// is a new copy in every way, an animator follows its targets as the tree under it
// changes, and the cached active flag follows SetActive and SetParent.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/render.h"
#include "support/test_world.h"

namespace orv {
namespace {

// Runs an engine over small scratch scenes and compares what the world hands out after a change
// with what a fresh build would give. Template copies are instantiated, altered, destroyed and
// instantiated again, with a Step after the Destroy because teardown happens in the frame's flush.
// Piece logs its lifecycle calls in gSeen, which the tests share and SetUp empties; object ids and
// creation indexes show the numbering. The last two tests change a live tree instead and check the
// animator's targets and the active flag against it.
std::vector<std::string> gSeen;

// A piece of a trail in small: plain fields only, so the world may reuse its copies.
class Piece : public Component {
 public:
  static constexpr bool kPoolable = true;
  int hits = 0;
  std::string label;
  void Awake() override { gSeen.push_back(label + ".Awake"); }
  void Start() override { gSeen.push_back(label + ".Start"); }
  void OnDestroy() override { gSeen.push_back(label + ".OnDestroy"); }
  // These names are the keys used in the templates, so "hits": 3 there ends up in the field.
  static void DeclareFields(Fields<Piece>& f) { f.Add("hits", &Piece::hits).Add("label", &Piece::label); }
};

// Has no data of its own. Tests add it to give a copy a component its template lacks, or just to
// take a creation index.
class Extra : public Component {};

class LeanFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The templates name these components by string, so they are registered before a test boots
    // its engine.
    RegisterComponent<Piece>("Piece");
    RegisterComponent<Extra>("Extra");
    gSeen.clear();
    // The value 3 for hits differs from the type's own 0, so a copy reset to the type's defaults
    // instead of the template's values would be noticed.
    content.Template("Piece", {{"name", "Piece"},
                               {"components",
                                {{{"type", "LineRenderer"}, {"width", 5}, {"positions", {{1, 2, 0}}}},
                                 {{"type", "Piece"}, {"label", "p"}, {"hits", 3}}}}});
    // A falling petal in small: a tree of three, an animator in the middle whose
    // transition reads an integer.
    content.Write("anim/flap.json", R"({"states": [
        {"name": "Still", "clip": {"length": 1.0, "loop": true, "tracks": []}},
        {"name": "Flap", "clip": {"length": 1.0, "loop": true, "tracks": []}}],
        "transitions": [{"parameter": "Style", "equals": 1, "to": "Flap"},
                        {"parameter": "Style", "equals": 0, "to": "Still"}]})");
    // Holds four components over three objects: a Piece on top, a sprite and an animator on Leaf,
    // and a Piece on Tip. The labels "r" and "t" tell the two Pieces apart in gSeen.
    content.Template("Petal", {{"name", "Petal"},
                               {"components", {{{"type", "Piece"}, {"label", "r"}, {"hits", 3}}}},
                               {"children",
                                {{{"name", "Leaf"},
                                  {"position", {4, 5, 0}},
                                  {"components",
                                   {{{"type", "SpriteRenderer"}, {"color", {1, 1, 1, 0.5}}},
                                    {{"type", "Animator"}, {"controller", "flap"}}}},
                                  {"children",
                                   {{{"name", "Tip"}, {"components", {{{"type", "Piece"}, {"label", "t"}, {"hits", 2}}}}}}}}}}});
    content.Scene("S", {{{"name", "root"}}, {{"name", "later"}}});
  }
  test::ScratchContent content;
};

// Alters a copy, destroys it and asks for another. The same address must come back, but with the
// template's values, new numbers and no tie to handles on the old copy.
TEST_F(LeanFrameTest, ADestroyedCopyComesBackAsANewOne) {
  test::TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step();
  World& w = eng.world();
  GameObject* root = w.Find("root");
  const Template* tmpl = w.FindTemplate("Piece");
  GameObject* first = w.Instantiate(tmpl, root);
  ASSERT_NE(first, nullptr);
  // Lets Start run on the first copy, so that its started flag is one more thing the reuse has to
  // clear.
  eng.Step();
  // Used: every field moved away from the template's.
  first->GetComponent<Piece>()->hits = 99;
  first->GetComponent<LineRenderer>()->width = 40;
  first->GetComponent<LineRenderer>()->SetPositionCount(21);
  first->GetComponent<LineRenderer>()->enabled = false;
  first->transform.localPosition = {7, 8, 9};
  first->tag = "used";
  first->SetActive(false);
  uint64_t firstId = first->id();
  uint64_t firstCreation = first->GetComponent<Piece>()->creationIndex();
  // The pointer will be the same after the reuse, so this handle has to tell the two copies apart
  // by more than their address.
  WeakObject watch(first);
  w.Destroy(first);
  // Destroy only marks the copy; the flush in this step tears it down, and only then can
  // Instantiate hand it out again.
  eng.Step();
  EXPECT_FALSE(watch);
  // Drops the calls of the first copy, its OnDestroy included, so the log below belongs to the
  // second one alone.
  gSeen.clear();

  GameObject* second = w.Instantiate(tmpl, root);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second, first) << "the destroyed copy is the one handed out again";
  EXPECT_NE(second->id(), firstId);
  EXPECT_FALSE(watch) << "a watcher of the old copy does not see the new one";
  EXPECT_EQ(w.FindById(second->id()), second);
  EXPECT_EQ(w.FindById(firstId), nullptr);
  EXPECT_EQ(second->name, "Piece(Clone)");
  EXPECT_EQ(second->tag, "");
  EXPECT_TRUE(second->activeSelf());
  EXPECT_TRUE(second->activeInHierarchy());
  EXPECT_FLOAT_EQ(second->transform.localPosition.x, 0);
  EXPECT_EQ(second->transform.parent(), root);
  // It joins its parent as the last child, as a newly made object would.
  EXPECT_EQ(root->transform.children().back(), second);
  auto* line = second->GetComponent<LineRenderer>();
  auto* piece = second->GetComponent<Piece>();
  EXPECT_TRUE(line->enabled);
  EXPECT_FLOAT_EQ(line->width, 5);
  // The old copy was stretched to 21 points and the template has one. This is an ASSERT because
  // the next line reads the first point.
  ASSERT_EQ(line->positionCount(), 1);
  EXPECT_FLOAT_EQ(line->positions[0].y, 2);
  EXPECT_EQ(piece->hits, 3);
  EXPECT_EQ(&piece->gameObject(), second);
  EXPECT_FALSE(piece->started());
  // The newest object: drawn and updated after everything made before it.
  EXPECT_EQ(eng.world().OrderedObjects().back(), second);
  EXPECT_GT(piece->creationIndex(), firstCreation) << "it starts after what was made before it";
  // Awake runs inside Instantiate, while Start waits for the next frame.
  EXPECT_EQ(gSeen, (std::vector<std::string>{"p.Awake"}));
  eng.Step();
  EXPECT_EQ(gSeen, (std::vector<std::string>{"p.Awake", "p.Start"}));
}

TEST_F(LeanFrameTest, ACopyGivenMoreComponentsIsNotHandedOutAgain) {
  test::TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step();
  World& w = eng.world();
  const Template* tmpl = w.FindTemplate("Piece");
  GameObject* first = w.Instantiate(tmpl);
  first->AddComponent<Extra>();
  w.Destroy(first);
  eng.Step();
  GameObject* second = w.Instantiate(tmpl);
  ASSERT_NE(second, nullptr);
  // The two are the template's LineRenderer and Piece. The address is not compared, since freed
  // memory may be given out again at the same place by chance.
  EXPECT_EQ(second->components().size(), 2u);
  EXPECT_EQ(second->GetComponent<Extra>(), nullptr);
}

// A copy of many objects comes back whole: every object of it fresh, numbered, listed
// and started in the order a new copy's would be.
TEST_F(LeanFrameTest, ADestroyedTreeComesBackAsANewOne) {
  test::TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step();
  World& w = eng.world();
  GameObject* root = w.Find("root");
  const Template* tmpl = w.FindTemplate("Petal");
  GameObject* first = w.Instantiate(tmpl, root);
  ASSERT_NE(first, nullptr);
  GameObject* leaf = first->FindChild("Leaf");
  // Tip sits under Leaf, so this relies on FindChild looking further down than the direct
  // children.
  GameObject* tip = first->FindChild("Tip");
  ASSERT_TRUE(leaf && tip);
  // This pointer, like those to the leaf and the tip, is held across the destroy. It is used again
  // only after the asserts below have shown that the very same tree came back.
  auto* anim = leaf->GetComponent<Animator>();
  // Style 1 sends the animator from Still to Flap in the next step, which leaves both a parameter
  // and a state to be reset.
  anim->SetInteger("Style", 1);
  eng.Step();
  ASSERT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Flap"));
  leaf->transform.localPosition = {70, 80, 0};
  leaf->tag = "used";
  leaf->GetComponent<SpriteRenderer>()->color.a = 1;
  tip->GetComponent<Piece>()->hits = 99;
  tip->SetActive(false);
  const uint64_t lastId = tip->id();
  gSeen.clear();
  w.Destroy(first);
  eng.Step();
  // The tip was switched off before the destroy, and its Piece still gets OnDestroy.
  EXPECT_EQ(gSeen, (std::vector<std::string>{"t.OnDestroy", "r.OnDestroy"})) << "each after those below it";
  EXPECT_EQ(w.FindById(lastId), nullptr);
  gSeen.clear();

  // Made after the destroy and before the second copy, so its numbers lie between theirs. A reused
  // tree that kept its old id or creation index would come out below it.
  GameObject* later = w.CreateObject("between");
  const Component* before = later->AddComponent<Extra>();
  GameObject* second = w.Instantiate(tmpl, root);
  ASSERT_EQ(second, first) << "the destroyed tree is the one handed out again";
  ASSERT_EQ(second->FindChild("Leaf"), leaf);
  ASSERT_EQ(second->FindChild("Tip"), tip);
  EXPECT_EQ(second->name, "Petal(Clone)");
  EXPECT_EQ(leaf->name, "Leaf");
  EXPECT_EQ(leaf->tag, "");
  EXPECT_FLOAT_EQ(leaf->transform.localPosition.x, 4);
  EXPECT_FLOAT_EQ(leaf->GetComponent<SpriteRenderer>()->color.a, 0.5f);
  EXPECT_EQ(tip->GetComponent<Piece>()->hits, 2);
  EXPECT_TRUE(tip->activeInHierarchy());
  EXPECT_EQ(anim->GetInteger("Style"), 0) << "an integer set on the old copy is not on the new one";
  // Asked before any step, so it is Instantiate that puts the state back and not the Style 0
  // transition in a later frame.
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Still"));
  // Numbered depth first after everything made before it, and listed so.
  EXPECT_GT(second->id(), later->id());
  // With the top at id 20, for instance, the leaf is 21 and the tip 22, with no gap between them.
  EXPECT_EQ(leaf->id(), second->id() + 1);
  EXPECT_EQ(tip->id(), second->id() + 2);
  const auto& ordered = eng.world().OrderedObjects();
  ASSERT_GE(ordered.size(), 3u);
  EXPECT_EQ(std::vector<GameObject*>(ordered.end() - 3, ordered.end()), (std::vector<GameObject*>{second, leaf, tip}));
  EXPECT_GT(second->GetComponent<Piece>()->creationIndex(), before->creationIndex());
  // Components are numbered in the same depth-first order, which is also the order of the Awake
  // and Start calls checked below.
  EXPECT_LT(second->GetComponent<Piece>()->creationIndex(), tip->GetComponent<Piece>()->creationIndex());
  EXPECT_EQ(gSeen, (std::vector<std::string>{"r.Awake", "t.Awake"}));
  eng.Step();
  EXPECT_EQ(gSeen, (std::vector<std::string>{"r.Awake", "t.Awake", "r.Start", "t.Start"}));
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Still"));

  // Several going in one flush come back whole too, each object of each copy its own.
  std::vector<GameObject*> copies{second, w.Instantiate(tmpl, root), w.Instantiate(tmpl, root)};
  eng.Step();
  for (GameObject* c : copies) w.Destroy(c);
  eng.Step();
  // The first round takes back the three copies destroyed above; the second takes back those the
  // first round destroyed, so a copy has to survive being reused more than once.
  for (int round = 0; round < 2; ++round) {
    std::vector<GameObject*> again;
    for (int i = 0; i < 3; ++i) again.push_back(w.Instantiate(tmpl, root));
    eng.Step();
    for (GameObject* c : again) {
      ASSERT_NE(c, nullptr);
      GameObject* l = c->FindChild("Leaf");
      ASSERT_NE(l, nullptr);
      GameObject* t = l->FindChild("Tip");
      ASSERT_NE(t, nullptr);
      // Three copies went in one flush, so their parts could get mixed up. Ids that run on from
      // the top's show that this leaf and tip were numbered along with it.
      EXPECT_EQ(std::vector<uint64_t>({l->id(), t->id()}), std::vector<uint64_t>({c->id() + 1, c->id() + 2}));
      for (GameObject* o : {c, l, t}) EXPECT_EQ(w.FindById(o->id()), o);
      // Any of the three will do, as the order in which they come back is not fixed here.
      EXPECT_TRUE(std::find(copies.begin(), copies.end(), c) != copies.end()) << "a kept copy, not a new one";
      w.Destroy(c);
    }
    // Flushes the three copies of this round, so that the next one finds them ready.
    eng.Step();
  }
}

// A tree that no longer has the template's shape is freed, not handed out again.
TEST_F(LeanFrameTest, ATreeOfAnotherShapeIsNotHandedOutAgain) {
  struct Case {
    const char* what;
    // Applied to the live copy just before it is destroyed.
    std::function<void(World&, GameObject*)> change;
  };
  const std::vector<Case> cases = {
      {"a component added to the top", [](World&, GameObject* o) { o->AddComponent<Extra>(); }},
      {"a component added below", [](World&, GameObject* o) { o->FindChild("Tip")->AddComponent<Extra>(); }},
      {"an object added below", [](World& w, GameObject* o) { w.CreateObject("Extra", o->FindChild("Leaf")); }},
      {"an object below taken away",
       [](World&, GameObject* o) { o->FindChild("Tip")->transform.SetParent(nullptr); }},
  };
  // A new engine for each case, so that a copy kept in one cannot be handed out in the next.
  for (const Case& c : cases) {
    test::TestEngine eng(content.root());
    eng.Boot("S");
    eng.Step();
    World& w = eng.world();
    const Template* tmpl = w.FindTemplate("Petal");
    GameObject* first = w.Instantiate(tmpl);
    c.change(w, first);
    w.Destroy(first);
    eng.Step();
    GameObject* second = w.Instantiate(tmpl);
    ASSERT_NE(second, nullptr) << c.what;
    // The copy is as the template has it, whichever memory it is in.
    std::vector<GameObject*> tree{second};
    // Walks by index because the vector grows inside the loop, which would invalidate a range-for
    // over it. The top is followed by Leaf, then by Tip.
    for (size_t i = 0; i < tree.size(); ++i)
      for (GameObject* k : tree[i]->transform.children()) tree.push_back(k);
    size_t components = 0;
    for (GameObject* o : tree) {
      EXPECT_EQ(o->GetComponent<Extra>(), nullptr) << c.what;
      components += o->components().size();
    }
    EXPECT_EQ(tree.size(), 3u) << c.what;
    // One on the top, two on the leaf and one on the tip.
    EXPECT_EQ(components, 4u) << c.what;
  }
}

// Copies made ahead, as a stage loads, are handed out as if each had been built then:
// same ids, order, fields and lifecycle as without them, for one object or a tree.
TEST_F(LeanFrameTest, CopiesMadeAheadAreHandedOutAsNewOnes) {
  // Holds what must not depend on whether a copy was made ahead. The defaulted comparison covers
  // every field, so one added here is checked too.
  struct Made {
    std::vector<uint64_t> ids;  // the copy's objects, depth first
    std::vector<uint64_t> creations;  // their components'
    std::string name;
    int hits;
    int points;  // of its line, if it has one
    bool operator==(const Made&) const = default;
  };
  // Plays the same three Instantiates, with a step after each, on a new engine with the given
  // number of copies prepared. It returns what was made and the lifecycle calls logged; with 0
  // prepared it gives the baseline.
  auto play = [&](const char* name, size_t ahead) {
    test::TestEngine eng(content.root());
    eng.Boot("S");
    eng.Step();
    World& w = eng.world();
    const Template* tmpl = w.FindTemplate(name);
    w.PrepareCopies(tmpl, ahead);
    // Emptied after the preparing, so the log holds just what the Instantiates and the steps
    // cause.
    gSeen.clear();
    std::vector<Made> made;
    for (int i = 0; i < 3; ++i) {
      GameObject* o = w.Instantiate(tmpl, w.Find("root"));
      EXPECT_NE(o, nullptr);
      // An ASSERT returns without a value, which a lambda that returns a pair cannot do, so a null
      // copy ends the loop here and the shorter list fails the size check or the comparison.
      if (!o) break;
      Made m{{}, {}, o->name, o->GetComponent<Piece>()->hits, -1};
      if (auto* line = o->GetComponent<LineRenderer>()) m.points = line->positionCount();
      std::vector<GameObject*> tree{o};
      for (size_t k = 0; k < tree.size(); ++k) {
        m.ids.push_back(tree[k]->id());
        for (auto& c : tree[k]->components()) m.creations.push_back(c->creationIndex());
        const auto& kids = tree[k]->transform.children();
        // The children go in right behind their parent and ahead of its siblings, which makes the
        // walk depth first. The list of children belongs to the transform, so growing the vector
        // does not disturb it.
        tree.insert(tree.begin() + std::ptrdiff_t(k + 1), kids.begin(), kids.end());
      }
      made.push_back(m);
      eng.Step();
    }
    return std::make_pair(made, gSeen);
  };
  for (const char* name : {"Piece", "Petal"}) {
    const auto [built, builtSeen] = play(name, 0);
    ASSERT_EQ(built.size(), 3u) << name;
    EXPECT_EQ(built[0].name, std::string(name) + "(Clone)");
    EXPECT_EQ(built[0].hits, 3);
    EXPECT_EQ(built[0].points, std::string(name) == "Piece" ? 1 : -1);
    // With three Instantiates, 1 and 2 run out and the remaining copies are built on the spot,
    // while 8 leaves some over.
    for (size_t ahead : {size_t(1), size_t(2), size_t(8)}) {
      const auto [made, seen] = play(name, ahead);
      EXPECT_EQ(made, built) << name << " " << ahead;
      EXPECT_EQ(seen, builtSeen) << name << " " << ahead;
    }
  }
}

TEST_F(LeanFrameTest, AnAnimatorFollowsItsTargetsAsTheTreeChanges) {
  // Both keys of each track hold the same value, so x is 10 and alpha 0.25 whatever the clip's
  // time, and the checks need not count frames.
  content.Write("anim/slide.json", R"({"states": [
      {"name": "Go", "clip": {"length": 1.0, "loop": true,
       "tracks": [{"path": "a", "property": "position.x", "keys": [[0, 10], [1, 10]]},
                  {"path": "a", "property": "alpha", "keys": [[0, 0.25], [1, 0.25]]}]}}]})");
  // Replaces the scene written by SetUp, before the engine boots. The child has no sprite yet, so
  // the alpha track has nothing to colour at first.
  content.Scene("S", {{{"name", "anim"}, {"components", {{{"type", "Animator"}, {"controller", "slide"}}}},
                       {"children", {{{"name", "a"}}}}}});
  test::TestEngine eng(content.root());
  eng.Boot("S");
  eng.Step();
  World& w = eng.world();
  GameObject* anim = w.Find("anim");
  GameObject* a = anim->FindChild("a");
  EXPECT_FLOAT_EQ(a->transform.localPosition.x, 10);
  // A sprite added later is coloured from the next frame on.
  auto* sprite = a->AddComponent<SpriteRenderer>();
  eng.Step();
  EXPECT_FLOAT_EQ(sprite->color.a, 0.25f);

  // The target goes; one of the same name comes: that one moves.
  w.Destroy(a);
  eng.Step();
  GameObject* b = w.CreateObject("a", anim);
  eng.Step();
  EXPECT_FLOAT_EQ(b->transform.localPosition.x, 10);

  // Moved away it is no longer the animator's; a newcomer of that name is.
  GameObject* elsewhere = w.CreateObject("elsewhere");
  b->transform.SetParent(elsewhere);
  // Moved off the track's value: an animator still holding on to this object would set it back to
  // 10.
  b->transform.localPosition.x = 0;
  // Made at top level under another name, then renamed and moved in, so the animator has to notice
  // it without any object being created beneath it.
  GameObject* c = w.CreateObject("x");
  c->name = "a";
  c->transform.SetParent(anim);
  eng.Step();
  EXPECT_FLOAT_EQ(b->transform.localPosition.x, 0);
  EXPECT_FLOAT_EQ(c->transform.localPosition.x, 10);
}

TEST_F(LeanFrameTest, TheActiveFlagFollowsSetActiveAndSetParent) {
  test::TestEngine eng(content.root());
  eng.Boot("S");
  World& w = eng.world();
  GameObject* top = w.CreateObject("top");
  GameObject* mid = w.CreateObject("mid", top);
  GameObject* leaf = w.CreateObject("leaf", mid);
  GameObject* other = w.CreateObject("other");
  struct Case {
    const char* what;
    std::function<void()> act;
    // What the leaf should report once act has run.
    bool leafActive;
  };
  // The cases run in order on one tree, each starting from what the one before left. For example,
  // mid goes off in the fourth case and is still off when the leaf comes back under it in the
  // seventh.
  std::vector<Case> cases = {
      {"all on", [] {}, true},
      {"top off", [&] { top->SetActive(false); }, false},
      {"top on", [&] { top->SetActive(true); }, true},
      {"mid off", [&] { mid->SetActive(false); }, false},
      {"leaf to an active parent", [&] { leaf->transform.SetParent(other); }, true},
      {"that parent off", [&] { other->SetActive(false); }, false},
      {"back under the inactive mid", [&] { leaf->transform.SetParent(mid); }, false},
      {"mid on", [&] { mid->SetActive(true); }, true},
      {"leaf itself off", [&] { leaf->SetActive(false); }, false},
      {"leaf on, top level", [&] { leaf->SetActive(true); leaf->transform.SetParent(nullptr); }, true},
  };
  for (const Case& c : cases) {
    c.act();
    // Asked twice: the cached answer is the worked-out one.
    EXPECT_EQ(leaf->activeInHierarchy(), c.leafActive) << c.what;
    EXPECT_EQ(leaf->activeInHierarchy(), c.leafActive) << c.what;
  }
}

}  // namespace
}  // namespace orv
