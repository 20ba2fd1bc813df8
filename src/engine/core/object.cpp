/*
 * Keeps the object tree linked, works out world placement from it and tells the EngineWorld about
 * activations and new components. Placement is computed afresh by walking up the parents, while
 * the active state is cached per object and forgotten downwards when a flag or parent changes.
 * Objects can be linked and given components before a world adopts them; the calls into the world
 * are then skipped.
 */
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/engine_world.h"
#include "platform/object.h"

namespace orv {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
}

// Raises the counter on the owner and each ancestor, so a change anywhere in a tree shows in its
// root's count.
void Transform::MarkShapeChanged() {
  for (GameObject* o = owner_; o; o = o->transform.parent_) ++o->shape_;
}

// The local position, angles and scale stay as they are, so the object may move in world space. It
// becomes the new parent's last child; null makes it top-level.
void Transform::SetParent(GameObject* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    // It is there once: the scan stops at it (the oldest of a trail's many pieces, the
    // first to go, is near the front).
    auto& siblings = parent_->transform.children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), owner_));
    parent_->transform.MarkShapeChanged();
  }
#ifndef NDEBUG
  // A parent inside the object's own subtree would make the tree a loop.
  for (const GameObject* p = parent; p; p = p->transform.parent_)
    assert(p != owner_ && "an object cannot be parented under itself or its descendants");
#endif
  parent_ = parent;
  if (parent_) {
    parent_->transform.children_.push_back(owner_);
    parent_->transform.MarkShapeChanged();
  }
  owner_->ForgetActive();
  assert(!parent_ || std::count(parent_->transform.children_.begin(), parent_->transform.children_.end(), owner_) == 1);
}

Vec2 Transform::AnchorOffset() const {
  // Objects no world has adopted yet sit where their numbers say.
  if (!owner_->world_) return {0, 0};
  // Only top-level objects get this offset. With a half width of 960, an anchor x of 0.5 gives 0.5
  // * 2 * 960 = 960.
  return static_cast<const EngineWorld*>(owner_->world_)->AnchorOffset(anchor);
}

// A point maps to (a*x + c*y + e, b*x + d*y + f): scaled first, then turned about z, then moved.
Transform::Affine Transform::WorldMatrix() const {
  float rad = localEulerAngles.z * kDegToRad;
  float cs = std::cos(rad), sn = std::sin(rad);
  Affine local;
  local.a = cs * localScale.x;
  local.b = sn * localScale.x;
  local.c = -sn * localScale.y;
  local.d = cs * localScale.y;
  local.e = localPosition.x;
  local.f = localPosition.y;
  if (!parent_) {
    Vec2 offset = AnchorOffset();
    local.e += offset.x;
    local.f += offset.y;
    return local;
  }
  // The parent's matrix applies after the local one: under a parent at x = 100 with scale 2, a
  // child at x = 10 lands at 2 * 10 + 100 = 120.
  Affine p = parent_->transform.WorldMatrix();
  Affine out;
  out.a = p.a * local.a + p.c * local.b;
  out.b = p.b * local.a + p.d * local.b;
  out.c = p.a * local.c + p.c * local.d;
  out.d = p.b * local.c + p.d * local.d;
  out.e = p.a * local.e + p.c * local.f + p.e;
  out.f = p.b * local.e + p.d * local.f + p.f;
  return out;
}

Vec3 Transform::position() const {
  Affine m = WorldMatrix();
  // Depth is a plain sum up the chain, untouched by scale or rotation.
  float z = localPosition.z;
  for (GameObject* p = parent_; p; p = p->transform.parent_) z += p->transform.localPosition.z;
  return {m.e, m.f, z};
}

void Transform::SetPosition(Vec3 world) {
  if (!parent_) {
    Vec2 offset = AnchorOffset();
    localPosition = {world.x - offset.x, world.y - offset.y, world.z};
    return;
  }
  Affine p = parent_->transform.WorldMatrix();
  float det = p.a * p.d - p.b * p.c;
  // A parent scaled to zero on an axis has no inverse, so the object stays where it was, z
  // included.
  if (std::fabs(det) < 1e-12f) return;
  float dx = world.x - p.e, dy = world.y - p.f;
  float pz = parent_->transform.position().z;
  // Undoes WorldMatrix's product: for world x = 120 under that parent at 100 with scale 2, dx is
  // 20, det is 4 and the local x is 2 * 20 / 4 = 10.
  localPosition = {(p.d * dx - p.c * dy) / det, (-p.b * dx + p.a * dy) / det, world.z - pz};
}

// Degrees are summed without wrapping: 350 under a parent at 20 gives 370.
float Transform::WorldRotationZ() const {
  float z = localEulerAngles.z;
  for (GameObject* p = parent_; p; p = p->transform.parent_) z += p->transform.localEulerAngles.z;
  return z;
}

Vec2 Transform::LossyScale() const {
  Vec2 s{localScale.x, localScale.y};
  for (GameObject* p = parent_; p; p = p->transform.parent_) {
    s.x *= p->transform.localScale.x;
    s.y *= p->transform.localScale.y;
  }
  return s;
}

GameObject::GameObject(std::string objName) : name(std::move(objName)) { transform.owner_ = this; }

GameObject::~GameObject() = default;

// A negative cache means unknown. An object that is itself off caches 0 without asking its parent,
// so it can be known below an unknown one; that 0 holds whatever the parent does.
bool GameObject::activeInHierarchy() const {
  if (activeCache_ < 0) {
    const GameObject* p = transform.parent();
    activeCache_ = activeSelf_ && (!p || p->activeInHierarchy()) ? 1 : 0;
  }
  assert([this] {
    for (const GameObject* o = this; o; o = o->transform.parent())
      if (!o->activeSelf_) return activeCache_ == 0;
    return activeCache_ == 1;
  }() && "the cached active flag matches the parent chain");
  return activeCache_ == 1;
}

void GameObject::ForgetActive() {
  // Nothing below an unknown object is known: the walk stops there.
  if (activeCache_ < 0) return;
  activeCache_ = -1;
  for (GameObject* child : transform.children()) child->ForgetActive();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  ForgetActive();
  // The cache must be cleared before this test. Under an inactive parent nothing is reported.
  if (active && world_ && activeInHierarchy()) static_cast<EngineWorld*>(world_)->OnActivated(this);
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t passes) {
  component->owner_ = this;
  component->passes_ = passes;
  // Taken before the move, which leaves `component` null. The owner and passes are set before the
  // world hears of it.
  Component* raw = component.get();
  components_.push_back(std::move(component));
  transform.MarkShapeChanged();
  if (world_) static_cast<EngineWorld*>(world_)->OnComponentAdded(raw);
}

// Depth first: a match deep under the first child wins over a direct second child. Inactive
// objects count too.
GameObject* GameObject::FindChild(const std::string& childName) const {
  for (GameObject* child : transform.children()) {
    if (child->name == childName) return child;
    if (GameObject* deeper = child->FindChild(childName)) return deeper;
  }
  return nullptr;
}

// Holds an id instead of the object's pointer, so it may outlive the object, but not the world.
WeakObject::WeakObject(GameObject* obj) {
  if (obj) {
    world_ = &obj->world();
    id_ = obj->id();
  }
}

GameObject* WeakObject::get() const {
  if (!world_) return nullptr;
  GameObject* obj = world_->FindById(id_);
  // An object marked destroyed can still be found by id until it is freed; it already counts as
  // gone here.
  return obj && !obj->destroyed() ? obj : nullptr;
}

}  // namespace orv
