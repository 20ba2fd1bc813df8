/*
 * Builds the bar by pushing both end points out along the perpendicular, then hands the finished
 * mesh to the renderer, replacing any earlier one.
 */
#include "battle_view/create_mesh.h"

#include <cmath>

#include "platform/world.h"

namespace orv {

void CreateMesh::Awake() { world().Destroy(&gameObject(), kLifetime); }

void CreateMesh::CreateMashBar(float px0, float py0, float px1, float py1) {
  const float dx = px0 - px1;
  const float dy = py0 - py1;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return;  // no direction to be perpendicular to
  // The perpendicular is scaled to 4, half the width: from (0, 0) to (10, 0), dx is -10, so ny is
  // -4 and the edges lie at y -4 and 4.
  const float nx = -4 * dy / length;
  const float ny = 4 * dx / length;
  constexpr float z = -100;

  Mesh mesh;
  // Each triangle has its own three vertices (2 and 3, 1 and 4 coincide).
  mesh.vertices = {{px0 + nx, py0 + ny, z}, {px0 - nx, py0 - ny, z}, {px1 + nx, py1 + ny, z},
                   {px1 + nx, py1 + ny, z}, {px0 - nx, py0 - ny, z}, {px1 - nx, py1 - ny, z}};
  mesh.triangles = {0, 1, 2, 3, 4, 5};
  mesh.uv = {{0, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 1}, {1, 0}};
  mesh.RecalculateNormals();
  GetComponent<MeshRenderer>()->sharedMesh = std::move(mesh);
}

}  // namespace orv
