#pragma once
// Turns the live objects into the frame's DrawList: everything in screen pixels, sorted
// by draw order. The world owns one; it keeps what is worth keeping between frames (the
// labels' line layouts, the buffers a frame is built in).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/backend.h"
#include "engine/core/text_layout.h"

namespace orv {

class EngineWorld;
class GameObject;
class SpriteRenderer;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class Text;
class Dropdown;
class Camera;

class DrawListBuilder {
 public:
  explicit DrawListBuilder(TextMetrics& metrics) : metrics_(metrics) {}

  void Build(EngineWorld& world, DrawList& out);

  // Line layouts kept for labels drawn in the last frame.
  size_t cachedLayouts() const { return layouts_.size(); }

 private:
  struct View;  // this frame's camera projection
  struct Placed;  // an object's world matrix, projected

  // One per renderer kind: the component's items for this frame.
  void AddSprite(const SpriteRenderer& s, const Placed& at);
  void AddLine(const LineRenderer& l, const View& view);
  void AddMesh(const MeshRenderer& mr, const Placed& at);
  void AddParticles(const ParticleSystem& ps, const View& view);
  void AddText(const Text& t, const Placed& at, int64_t frame);
  void AddDropdown(const Dropdown& dd, const View& view);
  void Add(int order, DrawItem item);
  // The label's layout, laid out again only when its text or style changed.
  const TextLayout& LayoutOf(const Text& t, int64_t frame);

  struct LayoutEntry {
    std::string text;
    const FontAsset* font = nullptr;
    float fontSize = 0, wrapWidth = 0, cs = 0, ws = 0, ls = 0, ps = 0;
    int64_t usedFrame = 0;
    TextLayout layout;
  };
  struct SortKey {
    int order;
    uint32_t index;  // into staged_: the order items were met in
  };

  TextMetrics& metrics_;
  // By the label's creation index, which the world never hands out twice: a label made
  // where a destroyed one was cannot find that one's layout.
  std::unordered_map<uint64_t, LayoutEntry> layouts_;
  TextLayout scratch_;  // a label the world never numbered (not kept)
  // Reused every frame so building the list allocates only for the items themselves.
  std::vector<DrawItem> staged_;
  std::vector<SortKey> keys_;
};

}  // namespace orv
