#pragma once
// What is drawn: sprites (SVG art), lines, meshes, and the camera that looks at them.
// Draw order: `order` ascending, then scene order, then hierarchy order.
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace orv {

class SpriteRenderer : public Component {
 public:
  static constexpr bool kPoolable = true;  // plain fields only: copies of it may be reused
  std::string sprite;  // content path of an SVG, e.g. "art/ui/button.svg"; "" = flat colour
  Color color;
  Vec2 size{100, 100};  // reference pixels at scale 1
  Vec2 pivot{0.5f, 0.5f};
  int order = 0;
  bool flipX = false;
};

class LineRenderer : public Component {
 public:
  static constexpr bool kPoolable = true;  // plain fields only: copies of it may be reused
  std::vector<Vec3> positions;  // world space
  float width = 8;
  Color color;
  Color endColor;
  bool useEndColor = false;
  std::string texture;  // optional SVG: u runs along the line, v across it; "" = flat colour
  int order = 0;
  int positionCount() const { return int(positions.size()); }
  void SetPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
  void SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) positions[size_t(i)] = p;
  }
};

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  std::vector<Vec2> uv;
  std::vector<Color> colors;
  std::vector<Vec3> normals;
  void RecalculateNormals() { normals.assign(vertices.size(), Vec3{0, 0, -1}); }
};

// Mesh filter and renderer in one: the mesh in the object's local space.
class MeshRenderer : public Component {
 public:
  Mesh sharedMesh;
  std::string texture;  // optional SVG
  Color color;
  int order = 0;
};

class Camera : public Component {
 public:
  float orthographicSize = 540;  // half the visible height in world units
  bool isMain = true;
  Color background{0, 0, 0, 1};
  // Screen pixel (top-left, y down) to world point; z of the result is `screen.z`.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Half the visible width in world units at the current screen aspect.
  float HalfWidth() const;
  void OnDestroy() override;
};

// A window for text: lines of text on this object's descendants are drawn only when the
// middle of the line lies inside `size` around this object (text only; sprites and meshes
// are not clipped). The rolling score digits show one glyph of their column this way.
class RectMask : public Component {
 public:
  Vec2 size{100, 100};  // reference pixels at scale 1
};

// A camera image effect: the rendered frame passes through the named material before it
// reaches the screen. The engine knows the material "monochrome".
class ImageEffect : public Component {
 public:
  std::string material;
};

}  // namespace orv
