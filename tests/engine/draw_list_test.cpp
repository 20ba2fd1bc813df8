// The frame's DrawList as the world builds it: draw order, and the labels' line layouts
// kept from frame to frame only for labels still drawn.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/core/draw_list_builder.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace orv {
namespace {

// Boots a scene that holds just a camera, adds labels and squares to the running world, then steps
// a frame and has the world fill a fresh DrawList. The checks read that list: the order of its
// items, the text of its TextItems and the raster width of its sprites. The world's list builder
// outlives each list and carries the layouts from one Frame() to the next, so Layouts() is
// meaningful only for the latest Frame().
class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.Scene("S", {{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}}});
    eng_ = std::make_unique<test::TestEngine>(content_.root());
    eng_->Boot("S");
  }
  GameObject* Label(const std::string& name, const std::string& text, int order = 0) {
    GameObject* o = eng_->world().CreateObject(name);
    Text* t = o->AddComponent<Text>();
    t->font = &font_;
    t->text = text;
    t->size = {600, 100};
    t->order = order;
    return o;
  }
  // The side doubles as a mark: it comes back as the sprite item's rasterW, which tells the
  // squares apart in the list.
  GameObject* Square(const std::string& name, int order, float side) {
    GameObject* o = eng_->world().CreateObject(name);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->size = {side, side};
    s->order = order;
    return o;
  }
  // A frame, then the list built for it.
  DrawList Frame() {
    eng_->Step();
    DrawList list;
    eng_->world().BuildDrawList(list);
    return list;
  }
  size_t Layouts() const { return eng_->world().drawListBuilder()->cachedLayouts(); }
  // Gives one entry per TextItem, not per label, so a wrapped label adds several.
  static std::vector<std::string> Texts(const DrawList& list) {
    std::vector<std::string> out;
    for (const DrawItem& item : list.items)
      if (const auto* t = std::get_if<TextItem>(&item)) out.push_back(t->text);
    return out;
  }

  test::ScratchContent content_;
  std::unique_ptr<test::TestEngine> eng_;
  FontAsset font_{"jp", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0};
};

TEST_F(DrawListTest, ItemsGoByDrawOrderThenByCreation) {
  Square("late", 5, 30);
  Label("words", "middle", 3);
  Square("first", 1, 10);
  Square("also late", 5, 40);
  DrawList list = Frame();
  std::vector<std::string> kinds;
  for (const DrawItem& item : list.items) kinds.push_back(std::visit([](const auto& it) {
    using T = std::decay_t<decltype(it)>;
    return std::string(std::is_same_v<T, SpriteItem> ? "sprite" : std::is_same_v<T, TextItem> ? "text" : "triangles");
  }, item));
  // In draw order these are 1, 3, 5 and 5: a square, the label, then the two squares tied on 5.
  EXPECT_EQ(kinds, (std::vector<std::string>{"sprite", "text", "sprite", "sprite"}));
  std::vector<int> sides;
  for (const DrawItem& item : list.items)
    if (const auto* s = std::get_if<SpriteItem>(&item)) sides.push_back(s->rasterW);
  EXPECT_EQ(sides, (std::vector<int>{10, 30, 40})) << "the same order: as they were made";
}

TEST_F(DrawListTest, LayoutsAreKeptOnlyForLabelsDrawnLastFrame) {
  GameObject* a = Label("a", "first");
  GameObject* b = Label("b", "second");
  EXPECT_EQ(Texts(Frame()), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Layouts(), 2u);

  b->SetActive(false);
  EXPECT_EQ(Texts(Frame()), std::vector<std::string>{"first"});
  EXPECT_EQ(Layouts(), 1u) << "a hidden label's layout is let go";

  // A label made as another goes, with that one's text: laid out for itself.
  eng_->world().Destroy(a);
  GameObject* c = Label("c", "first");
  // Too narrow for "first" on one line. Had the layout of the destroyed label been picked up by
  // its text alone, it would come out unwrapped.
  c->GetComponent<Text>()->size = {40, 100};
  c->GetComponent<Text>()->wrap = true;
  DrawList list = Frame();
  EXPECT_EQ(Layouts(), 1u) << "the destroyed label's layout is gone";
  std::vector<std::string> lines = Texts(list);
  EXPECT_GT(lines.size(), 1u) << "wrapped at its own width";
  // The breaks fall inside a single word, so joining the lines with nothing between them must give
  // the text back.
  std::string joined;
  for (const std::string& line : lines) joined += line;
  EXPECT_EQ(joined, "first");

  // The label shown again needs a new layout, and the other changes its text and wrapping while
  // its layout is kept: a stale one would still draw the pieces of "first".
  b->SetActive(true);
  c->GetComponent<Text>()->wrap = false;
  c->GetComponent<Text>()->text = "changed";
  EXPECT_EQ(Texts(Frame()), (std::vector<std::string>{"second", "changed"}));
  EXPECT_EQ(Layouts(), 2u);
}

}  // namespace
}  // namespace orv
