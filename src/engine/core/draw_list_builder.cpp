// Turns the live objects into the frame's DrawList: everything in screen pixels, sorted
// by draw order. Sprites keep their nominal raster size so art is rasterised once per
// screen scale however it is animated.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/engine_world.h"
#include "engine/core/text_layout.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace orv {

namespace {

struct Keyed {
  int order;
  size_t seq;
  DrawItem item;
};

struct LayoutCacheEntry {
  std::string text;
  const FontAsset* font = nullptr;
  float fontSize = 0, wrapWidth = 0, cs = 0, ws = 0, ls = 0, ps = 0;
  int64_t usedFrame = 0;
  TextLayout layout;
};

class Projector {
 public:
  Projector(const Camera* cam, int w, int h) : w_(float(w)), h_(float(h)) {
    float ortho = cam ? cam->orthographicSize : 540.f;
    scale_ = h_ / (2 * ortho);
    if (cam) camPos_ = cam->transform().position();
  }
  Vec2 ToScreen(Vec2 world) const {
    return {(world.x - camPos_.x) * scale_ + w_ / 2, h_ / 2 - (world.y - camPos_.y) * scale_};
  }
  float scale() const { return scale_; }

 private:
  float w_, h_, scale_;
  Vec3 camPos_;
};

Color Multiply(Color a, float alpha) { return {a.r, a.g, a.b, a.a * alpha}; }

// The nearest RectMask on an ancestor of `o` (or on `o` itself), as a screen rectangle.
bool MaskRect(const GameObject* o, const Projector& proj, Rect& out) {
  for (const GameObject* p = o; p; p = p->transform.parent()) {
    const RectMask* mask = p->GetComponent<RectMask>();
    if (!mask || !mask->enabled) continue;
    Transform::Affine m = p->transform.WorldMatrix();
    Vec2 a = proj.ToScreen(m.Apply(-mask->size.x / 2, mask->size.y / 2));
    Vec2 b = proj.ToScreen(m.Apply(mask->size.x / 2, -mask->size.y / 2));
    out = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    return true;
  }
  return false;
}

}  // namespace

void EngineWorld::BuildDrawList(DrawList& out) {
  static std::unordered_map<const Text*, LayoutCacheEntry> layoutCache;
  out.items.clear();
  out.monochrome = false;
  Camera* cam = mainCamera();
  out.clear = cam ? cam->background : Color{0, 0, 0, 1};
  if (cam)
    if (auto* fx = cam->GetComponent<ImageEffect>(); fx && fx->enabled && fx->material == "monochrome")
      out.monochrome = true;
  Projector proj(cam, screen().width(), screen().height());
  const float k = proj.scale();
  std::vector<Keyed> keyed;
  size_t seq = 0;

  for (GameObject* o : OrderedObjects()) {
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    Transform::Affine m = o->transform.WorldMatrix();
    auto toScreen = [&](float lx, float ly) {
      Vec2 w = m.Apply(lx, ly);
      return proj.ToScreen(w);
    };
    for (auto& comp : o->components_) {
      Component* c = comp.get();
      if (!c->enabled) continue;
      if (auto* s = dynamic_cast<SpriteRenderer*>(c)) {
        if (s->color.a <= 0.001f) continue;
        DrawItem it;
        it.kind = DrawItem::Kind::Sprite;
        it.image = s->sprite;
        it.color = s->color;
        float x0 = -s->pivot.x * s->size.x, x1 = x0 + s->size.x;
        float y1 = (1 - s->pivot.y) * s->size.y, y0 = y1 - s->size.y;
        if (s->flipX) std::swap(x0, x1);
        it.quad[0] = toScreen(x0, y1);
        it.quad[1] = toScreen(x1, y1);
        it.quad[2] = toScreen(x1, y0);
        it.quad[3] = toScreen(x0, y0);
        it.rasterW = std::max(1, int(std::lround(s->size.x * k)));
        it.rasterH = std::max(1, int(std::lround(s->size.y * k)));
        it.axisAligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && m.a > 0 && m.d > 0;
        keyed.push_back({s->order, seq++, std::move(it)});
      } else if (auto* l = dynamic_cast<LineRenderer*>(c)) {
        if (l->positions.size() < 2) continue;
        DrawItem it;
        it.kind = DrawItem::Kind::Triangles;
        it.image = l->texture;
        float half = l->width * k / 2;
        size_t n = l->positions.size();
        for (size_t i = 0; i < n; ++i) {
          Vec2 p = proj.ToScreen({l->positions[i].x, l->positions[i].y});
          Vec2 a = proj.ToScreen({l->positions[i == 0 ? 0 : i - 1].x, l->positions[i == 0 ? 0 : i - 1].y});
          Vec2 b = proj.ToScreen({l->positions[i + 1 < n ? i + 1 : i].x, l->positions[i + 1 < n ? i + 1 : i].y});
          float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
          float nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
          float u = n > 1 ? float(i) / float(n - 1) : 0;
          Color col = l->color;
          if (l->useEndColor)
            col = {l->color.r + (l->endColor.r - l->color.r) * u, l->color.g + (l->endColor.g - l->color.g) * u,
                   l->color.b + (l->endColor.b - l->color.b) * u, l->color.a + (l->endColor.a - l->color.a) * u};
          it.vertices.push_back({{p.x + nx * half, p.y + ny * half}, col, {u, 0}});
          it.vertices.push_back({{p.x - nx * half, p.y - ny * half}, col, {u, 1}});
          if (i > 0) {
            int b0 = int(2 * (i - 1));
            it.indices.insert(it.indices.end(), {b0, b0 + 1, b0 + 2, b0 + 1, b0 + 3, b0 + 2});
          }
        }
        keyed.push_back({l->order, seq++, std::move(it)});
      } else if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
        const Mesh& mesh = mr->sharedMesh;
        if (mesh.vertices.empty() || mesh.triangles.size() < 3) continue;
        DrawItem it;
        it.kind = DrawItem::Kind::Triangles;
        it.image = mr->texture;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
          Color col = i < mesh.colors.size() ? mesh.colors[i] : Color{};
          col = {col.r * mr->color.r, col.g * mr->color.g, col.b * mr->color.b, col.a * mr->color.a};
          Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2{};
          it.vertices.push_back({toScreen(mesh.vertices[i].x, mesh.vertices[i].y), col, {uv.x, 1 - uv.y}});
        }
        for (int idx : mesh.triangles)
          if (idx >= 0 && size_t(idx) < mesh.vertices.size()) it.indices.push_back(idx);
        it.indices.resize(it.indices.size() / 3 * 3);
        keyed.push_back({mr->order, seq++, std::move(it)});
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
        for (auto& p : ps->particles()) {
          float fade = p.life > 0 ? 1 - p.age / p.life : 0;
          DrawItem it;
          it.kind = DrawItem::Kind::Sprite;
          it.image = ps->sprite;
          it.color = Multiply(ps->main.startColor, fade);
          float half = p.size / 2 * (0.5f + 0.5f * fade);
          Vec2 tl = proj.ToScreen({p.pos.x - half, p.pos.y + half});
          Vec2 br = proj.ToScreen({p.pos.x + half, p.pos.y - half});
          it.quad[0] = tl;
          it.quad[1] = {br.x, tl.y};
          it.quad[2] = br;
          it.quad[3] = {tl.x, br.y};
          it.rasterW = it.rasterH = std::max(1, int(std::lround(ps->main.startSize * k)));
          it.axisAligned = true;
          keyed.push_back({ps->order, seq++, std::move(it)});
        }
      } else if (auto* t = dynamic_cast<Text*>(c)) {
        if (t->text.empty() || !t->font || t->color.a <= 0.001f) continue;
        TextStyle style = StyleOf(*t);
        float wrap = t->wrap ? t->size.x : 0;
        LayoutCacheEntry& e = layoutCache[t];
        if (e.text != t->text || e.font != style.font || e.fontSize != style.fontSize || e.wrapWidth != wrap ||
            e.cs != style.characterSpacing || e.ws != style.wordSpacing || e.ls != style.lineSpacing ||
            e.ps != style.paragraphSpacing || e.usedFrame == 0) {
          e = {t->text, style.font, style.fontSize, wrap, style.characterSpacing, style.wordSpacing,
               style.lineSpacing, style.paragraphSpacing, 0, LayoutText(t->text, style, wrap, metrics_)};
        }
        e.usedFrame = time_.frameCount + 1;
        Vec2 sc = o->transform.LossyScale();
        float left = -t->size.x / 2, top = t->size.y / 2;
        if (t->middle) top = e.layout.height / 2;
        Rect window;
        bool masked = MaskRect(o, proj, window);
        for (auto& line : e.layout.lines) {
          float lineX = left;
          if (t->alignment == TextAlign::Center) lineX = -line.width / 2;
          if (t->alignment == TextAlign::Right) lineX = t->size.x / 2 - line.width;
          if (masked) {
            Vec2 mid = toScreen(lineX + line.width / 2, top - line.y - t->fontSize * 0.6f);
            if (!window.Contains(mid.x, mid.y)) continue;
          }
          for (auto& run : line.runs) {
            DrawItem it;
            it.kind = DrawItem::Kind::Text;
            it.font = t->font;
            it.pixelSize = t->fontSize * k * std::fabs(sc.y);
            it.text = run.text;
            it.color = t->color;
            it.quad[0] = toScreen(lineX + run.x, top - line.y);
            keyed.push_back({t->order, seq++, std::move(it)});
          }
        }
      } else if (auto* dd = dynamic_cast<Dropdown*>(c)) {
        auto box = [&](Rect r, Color col, int order) {
          DrawItem it;
          it.kind = DrawItem::Kind::Sprite;
          it.color = col;
          it.quad[0] = {r.x, r.y};
          it.quad[1] = {r.x + r.w, r.y};
          it.quad[2] = {r.x + r.w, r.y + r.h};
          it.quad[3] = {r.x, r.y + r.h};
          it.rasterW = std::max(1, int(r.w));
          it.rasterH = std::max(1, int(r.h));
          it.axisAligned = true;
          keyed.push_back({order, seq++, std::move(it)});
        };
        auto label = [&](Rect r, const std::string& str, int order) {
          if (!dd->font || str.empty()) return;
          DrawItem it;
          it.kind = DrawItem::Kind::Text;
          it.font = dd->font;
          it.pixelSize = dd->fontSize * k;
          it.text = str;
          it.color = {0.1f, 0.08f, 0.12f, 1};
          it.quad[0] = {r.x + 12 * k, r.y + (r.h - it.pixelSize * 1.3f) / 2};
          keyed.push_back({order, seq++, std::move(it)});
        };
        Rect r = dd->ScreenRect(cam);
        int base = 3000;
        box(r, {0.97f, 0.95f, 0.9f, 1}, base);
        if (dd->value() >= 0 && dd->value() < int(dd->options.size()))
          label(r, dd->options[size_t(dd->value())] + "  \xE2\x96\xBC", base + 1);
        if (dd->expanded)
          for (int i = 0; i < int(dd->options.size()); ++i) {
            Rect orr = dd->OptionRect(i, cam);
            box(orr, i == dd->value() ? Color{0.85f, 0.9f, 1, 1} : Color{1, 1, 1, 1}, base + 10);
            label(orr, dd->options[size_t(i)], base + 11);
          }
      }
    }
  }
  // Forget layouts of labels that were not drawn this frame (destroyed or hidden).
  for (auto it = layoutCache.begin(); it != layoutCache.end();)
    it = it->second.usedFrame <= time_.frameCount ? layoutCache.erase(it) : std::next(it);
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  out.items.reserve(keyed.size());
  for (auto& kd : keyed) out.items.push_back(std::move(kd.item));
}

}  // namespace orv
