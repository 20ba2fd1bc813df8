// Sprites keep their nominal raster size so art is rasterised once per screen scale
// however it is animated.
#include "engine/core/draw_list_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_world.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace orv {

// The camera's projection of world units to screen pixels.
struct DrawListBuilder::View {
  // Without a camera the half height is taken as 540 units, so a 1080 pixel high screen gives one
  // pixel per unit. The scale comes from the height alone: a wider screen shows more of the world,
  // not a larger one.
  View(const Camera* cam, int w, int h) : camera(cam), w_(float(w)), h_(float(h)) {
    float ortho = cam ? cam->orthographicSize : 540.f;
    scale = h_ / (2 * ortho);
    if (cam) camPos_ = cam->transform().position();
  }
  // World y grows upwards and screen y downwards, hence the subtraction. On a 1920x1080 screen at
  // scale 1 with the camera at (100, 50), world (110, 70) lands at (970, 520).
  Vec2 ToScreen(Vec2 world) const {
    return {(world.x - camPos_.x) * scale + w_ / 2, h_ / 2 - (world.y - camPos_.y) * scale};
  }

  const Camera* camera;
  float scale;  // screen pixels per world unit

 private:
  float w_, h_;
  Vec3 camPos_;
};

// An object's local units on the screen.
struct DrawListBuilder::Placed {
  const GameObject& object;
  Transform::Affine m;
  const View& view;

  Vec2 ToScreen(float lx, float ly) const { return view.ToScreen(m.Apply(lx, ly)); }
};

namespace {

Color Multiply(Color a, float alpha) { return {a.r, a.g, a.b, a.a * alpha}; }

// The nearest RectMask on an ancestor of `o` (or on `o` itself), as a screen rectangle.
template <class View>
bool MaskRect(const GameObject* o, const View& view, Rect& out) {
  for (const GameObject* p = o; p; p = p->transform.parent()) {
    const RectMask* mask = p->GetComponent<RectMask>();
    if (!mask || !mask->enabled) continue;
    Transform::Affine m = p->transform.WorldMatrix();
    Vec2 a = view.ToScreen(m.Apply(-mask->size.x / 2, mask->size.y / 2));
    Vec2 b = view.ToScreen(m.Apply(mask->size.x / 2, -mask->size.y / 2));
    // A negative scale can swap the two corners, so the smaller coordinate becomes the origin and
    // the size is taken as an absolute value.
    out = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    return true;
  }
  return false;
}

SpriteItem Box(Rect r, Color col) {
  SpriteItem it;
  it.color = col;
  // Corners run top left, top right, bottom right, bottom left, the same order AddSprite and
  // AddParticles use.
  it.quad[0] = {r.x, r.y};
  it.quad[1] = {r.x + r.w, r.y};
  it.quad[2] = {r.x + r.w, r.y + r.h};
  it.quad[3] = {r.x, r.y + r.h};
  it.rasterW = std::max(1, int(r.w));
  it.rasterH = std::max(1, int(r.h));
  it.axisAligned = true;
  return it;
}

}  // namespace

void DrawListBuilder::Add(int order, DrawItem item) {
  // The key must be taken before the item is appended, while the size of staged_ is still the
  // index the item will get. Build sorts these small keys rather than the items.
  keys_.push_back({order, uint32_t(staged_.size())});
  staged_.push_back(std::move(item));
}

void DrawListBuilder::AddSprite(const SpriteRenderer& s, const Placed& at) {
  if (s.color.a <= 0.001f) return;
  const float k = at.view.scale;
  SpriteItem it;
  it.image = s.sprite;
  it.color = s.color;
  // The pivot is a fraction of the size, measured from the left and bottom edges. A sprite 100
  // wide with pivot.x 0.25 spans x from -25 to 75.
  float x0 = -s.pivot.x * s.size.x, x1 = x0 + s.size.x;
  float y1 = (1 - s.pivot.y) * s.size.y, y0 = y1 - s.size.y;
  // Swapping the ends mirrors the picture within the same area, because the image corners stay
  // tied to the quad's indices.
  if (s.flipX) std::swap(x0, x1);
  it.quad[0] = at.ToScreen(x0, y1);
  it.quad[1] = at.ToScreen(x1, y1);
  it.quad[2] = at.ToScreen(x1, y0);
  it.quad[3] = at.ToScreen(x0, y0);
  it.rasterW = std::max(1, int(std::lround(s.size.x * k)));
  it.rasterH = std::max(1, int(std::lround(s.size.y * k)));
  const Transform::Affine& m = at.m;
  it.axisAligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0;
  Add(s.order, std::move(it));
}

// A strip along the points (in world units, whatever the object's transform), `width`
// wide, u running 0..1 from the first point to the last.
void DrawListBuilder::AddLine(const LineRenderer& l, const View& view) {
  if (l.positions.size() < 2) return;
  TrianglesItem it;
  it.image = l.texture;
  float half = l.width * view.scale / 2;
  size_t n = l.positions.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 p = view.ToScreen({l.positions[i].x, l.positions[i].y});
    // The direction at a point runs from its previous to its next neighbour, which smooths the
    // joints. The first and last points stand in for their own absent neighbour, so the ends
    // follow their single segment.
    Vec2 a = view.ToScreen({l.positions[i == 0 ? 0 : i - 1].x, l.positions[i == 0 ? 0 : i - 1].y});
    Vec2 b = view.ToScreen({l.positions[i + 1 < n ? i + 1 : i].x, l.positions[i + 1 < n ? i + 1 : i].y});
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // When the neighbours coincide there is no direction; a zero normal puts both vertices on the
    // point instead of dividing by zero.
    float nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
    float u = n > 1 ? float(i) / float(n - 1) : 0;
    Color col = l.color;
    if (l.useEndColor)
      col = {l.color.r + (l.endColor.r - l.color.r) * u, l.color.g + (l.endColor.g - l.color.g) * u,
             l.color.b + (l.endColor.b - l.color.b) * u, l.color.a + (l.endColor.a - l.color.a) * u};
    it.vertices.push_back({{p.x + nx * half, p.y + ny * half}, col, {u, 0}});
    it.vertices.push_back({{p.x - nx * half, p.y - ny * half}, col, {u, 1}});
    if (i > 0) {
      int b0 = int(2 * (i - 1));
      // Each point adds two vertices, so a segment is two triangles between neighbouring pairs.
      // For i = 2, b0 is 2 and the triangles are (2, 3, 4) and (3, 5, 4).
      it.indices.insert(it.indices.end(), {b0, b0 + 1, b0 + 2, b0 + 1, b0 + 3, b0 + 2});
    }
  }
  Add(l.order, std::move(it));
}

void DrawListBuilder::AddMesh(const MeshRenderer& mr, const Placed& at) {
  const Mesh& mesh = mr.sharedMesh;
  if (mesh.vertices.empty() || mesh.triangles.size() < 3) return;
  TrianglesItem it;
  it.image = mr.texture;
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    Color col = i < mesh.colors.size() ? mesh.colors[i] : Color{};
    col = {col.r * mr.color.r, col.g * mr.color.g, col.b * mr.color.b, col.a * mr.color.a};
    Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2{};
    it.vertices.push_back({at.ToScreen(mesh.vertices[i].x, mesh.vertices[i].y), col, {uv.x, 1 - uv.y}});
  }
  for (int idx : mesh.triangles)
    if (idx >= 0 && size_t(idx) < mesh.vertices.size()) it.indices.push_back(idx);
  // Integer division drops a trailing incomplete triangle: 7 indices become 6.
  it.indices.resize(it.indices.size() / 3 * 3);
  Add(mr.order, std::move(it));
}

// Each particle a square sprite, fading and shrinking to half its size as it ages.
void DrawListBuilder::AddParticles(const ParticleSystem& ps, const View& view) {
  for (auto& p : ps.particles()) {
    // Runs from 1 at birth to 0 at the end of life. At age 0.5 of life 2 it is 0.75, so a particle
    // of size 40 gets a half side of 20 * 0.875 = 17.5.
    float fade = p.life > 0 ? 1 - p.age / p.life : 0;
    SpriteItem it;
    it.image = ps.sprite;
    it.color = Multiply(ps.main.startColor, fade);
    float half = p.size / 2 * (0.5f + 0.5f * fade);
    Vec2 tl = view.ToScreen({p.pos.x - half, p.pos.y + half});
    Vec2 br = view.ToScreen({p.pos.x + half, p.pos.y - half});
    it.quad[0] = tl;
    it.quad[1] = {br.x, tl.y};
    it.quad[2] = br;
    it.quad[3] = {tl.x, br.y};
    // Taken from the starting size, not the current one, so a system's particles share one raster
    // size while they shrink.
    it.rasterW = it.rasterH = std::max(1, int(std::lround(ps.main.startSize * view.scale)));
    it.axisAligned = true;
    Add(ps.order, std::move(it));
  }
}

const TextLayout& DrawListBuilder::LayoutOf(const Text& t, int64_t frame) {
  TextStyle style = StyleOf(t);
  float wrap = t.wrap ? t.size.x : 0;
  // The returned reference lasts only until the next unnumbered label overwrites scratch_, so use
  // the layout before asking for another.
  if (t.creationIndex() == 0) return scratch_ = LayoutText(t.text, style, wrap, metrics_);
  // A label seen for the first time gets a blank entry here, whose usedFrame of 0 forces the
  // layout below.
  LayoutEntry& e = layouts_[t.creationIndex()];
  if (e.text != t.text || e.font != style.font || e.fontSize != style.fontSize || e.wrapWidth != wrap ||
      e.cs != style.characterSpacing || e.ws != style.wordSpacing || e.ls != style.lineSpacing ||
      e.ps != style.paragraphSpacing || e.usedFrame == 0) {
    e = {t.text, style.font, style.fontSize, wrap, style.characterSpacing, style.wordSpacing,
         style.lineSpacing, style.paragraphSpacing, 0, LayoutText(t.text, style, wrap, metrics_)};
  }
  // Stored one higher so that use in frame 0 differs from never used. A label drawn in frame 10
  // holds 11; if frame 11 doesn't draw it, Build finds 11 <= 11 and drops the entry.
  e.usedFrame = frame + 1;
  return e.layout;
}

// A text item per run of each line; lines whose middle falls outside the label's mask
// are left out.
void DrawListBuilder::AddText(const Text& t, const Placed& at, int64_t frame) {
  if (t.text.empty() || !t.font || t.color.a <= 0.001f) return;
  const TextLayout& layout = LayoutOf(t, frame);
  Vec2 sc = at.object.transform.LossyScale();
  float left = -t.size.x / 2, top = t.size.y / 2;
  // Centres the block on the object's origin: a layout 60 high starts at 30 and ends at -30.
  if (t.middle) top = layout.height / 2;
  Rect window;
  bool masked = MaskRect(&at.object, at.view, window);
  for (auto& line : layout.lines) {
    float lineX = left;
    if (t.alignment == TextAlign::Center) lineX = -line.width / 2;
    if (t.alignment == TextAlign::Right) lineX = t.size.x / 2 - line.width;
    if (masked) {
      Vec2 mid = at.ToScreen(lineX + line.width / 2, top - line.y - t.fontSize * 0.6f);
      // Lines are kept or dropped whole, without clipping: one that straddles the mask's edge is
      // drawn in full if its middle is inside.
      if (!window.Contains(mid.x, mid.y)) continue;
    }
    for (auto& run : line.runs) {
      TextItem it;
      it.font = t.font;
      it.pixelSize = t.fontSize * at.view.scale * std::fabs(sc.y);
      it.text = run.text;
      it.color = t.color;
      it.position = at.ToScreen(lineX + run.x, top - line.y);
      Add(t.order, std::move(it));
    }
  }
}

// The closed box with its value, and the open list over everything else.
void DrawListBuilder::AddDropdown(const Dropdown& dd, const View& view) {
  const float k = view.scale;
  auto label = [&](Rect r, const std::string& str, int order) {
    if (!dd.font || str.empty()) return;
    TextItem it;
    it.font = dd.font;
    it.pixelSize = dd.fontSize * k;
    it.text = str;
    it.color = {0.1f, 0.08f, 0.12f, 1};
    // Centres the text vertically, counting a line as 1.3 times its pixel size: in a box 60 high,
    // 30 pixel text starts (60 - 39) / 2 = 10.5 below the top.
    it.position = {r.x + 12 * k, r.y + (r.h - it.pixelSize * 1.3f) / 2};
    Add(order, std::move(it));
  };
  Rect r = dd.ScreenRect(view.camera);
  const int base = 3000;
  Add(base, Box(r, {0.97f, 0.95f, 0.9f, 1}));
  if (dd.value() >= 0 && dd.value() < int(dd.options.size()))
    label(r, dd.options[size_t(dd.value())] + "  \xE2\x96\xBC", base + 1);
  if (dd.expanded)
    for (int i = 0; i < int(dd.options.size()); ++i) {
      Rect orr = dd.OptionRect(i, view.camera);
      // The list's orders lie above the closed box's, and its labels one above its boxes, so
      // sorting puts every option's text over the option boxes.
      Add(base + 10, Box(orr, i == dd.value() ? Color{0.85f, 0.9f, 1, 1} : Color{1, 1, 1, 1}));
      label(orr, dd.options[size_t(i)], base + 11);
    }
}

void DrawListBuilder::Build(EngineWorld& world, DrawList& out) {
  out.items.clear();
  out.monochrome = false;
  Camera* cam = world.mainCamera();
  out.clear = cam ? cam->background : Color{0, 0, 0, 1};
  if (cam)
    if (auto* fx = cam->GetComponent<ImageEffect>(); fx && fx->enabled && fx->material == "monochrome")
      out.monochrome = true;
  const View view(cam, world.screen().width(), world.screen().height());
  const int64_t frame = world.time().frameCount;
  staged_.clear();
  keys_.clear();

  for (GameObject* o : world.OrderedObjects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    const Placed at{*o, o->transform.WorldMatrix(), view};
    for (auto& comp : o->components()) {
      const Component* c = comp.get();
      if (!c->enabled) continue;
      // The first matching kind wins, and components of other kinds add nothing.
      if (auto* s = dynamic_cast<const SpriteRenderer*>(c)) AddSprite(*s, at);
      else if (auto* l = dynamic_cast<const LineRenderer*>(c)) AddLine(*l, view);
      else if (auto* mr = dynamic_cast<const MeshRenderer*>(c)) AddMesh(*mr, at);
      else if (auto* ps = dynamic_cast<const ParticleSystem*>(c)) AddParticles(*ps, view);
      else if (auto* t = dynamic_cast<const Text*>(c)) AddText(*t, at, frame);
      else if (auto* dd = dynamic_cast<const Dropdown*>(c)) AddDropdown(*dd, view);
    }
  }
  // Forget layouts of labels that were not drawn this frame (destroyed or hidden).
  std::erase_if(layouts_, [frame](const auto& kv) { return kv.second.usedFrame <= frame; });
  // Draw order, then the order met: a total order, so no stable sort (and its buffer) is needed.
  std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) {
    return a.order != b.order ? a.order < b.order : a.index < b.index;
  });
  out.items.reserve(keys_.size());
  // Each index occurs in one key, so no item is moved from twice.
  for (const SortKey& key : keys_) out.items.push_back(std::move(staged_[key.index]));
  staged_.clear();
}

void EngineWorld::BuildDrawList(DrawList& out) {
  // Made on the first call and kept, since the label layouts are only useful if they survive
  // between frames.
  if (!drawList_) drawList_ = std::make_unique<DrawListBuilder>(metrics_);
  drawList_->Build(*this, out);
}

}  // namespace orv
