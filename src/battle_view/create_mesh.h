#pragma once
// A flat bar mesh, 8 units wide, between two points; the object removes itself 0.2 s
// after creation. Needs a MeshRenderer (mesh filter) on the same object.
#include "platform/object.h"
#include "platform/render.h"

namespace orv {

class CreateMesh : public Component {
 public:
  static constexpr float kLifetime = 0.2f;  // seconds

  void Awake() override;
  // Two triangles with their own vertices each, at z = -100, from (px0, py0) to
  // (px1, py1); assigned as the object's shared mesh. Two equal points build nothing.
  void CreateMashBar(float px0, float py0, float px1, float py1);
};

}  // namespace orv
