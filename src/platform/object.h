#pragma once
// Scene objects and the component base class. The engine owns every object; game code
// holds plain pointers taken at creation. An object stays valid until the end of the
// frame in which it was destroyed; to watch an object that may die earlier, hold a
// Weak<T>.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace orv {

class World;
class GameObject;
class Component;

// The per-frame passes a component type has code for: the world leaves a type that keeps
// Component's own empty Update or LateUpdate out of that pass.
inline constexpr uint8_t kUpdatePass = 1, kLateUpdatePass = 2, kEveryPass = 0xff;
template <class T>
constexpr uint8_t ComponentPasses();

class Transform {
 public:
  Vec3 localPosition;
  Vec3 localEulerAngles;  // degrees; only z turns the picture
  Vec3 localScale{1, 1, 1};
  // For objects without a parent: where (0,0) sits on the screen, as a fraction of the
  // visible width and height from the centre (-0.5 = left/bottom edge, 0.5 = right/top
  // edge). HUD pieces hug the edges on wide screens this way; fighters keep 0.
  Vec2 anchor;

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Re-parents keeping the local values (not the world position).
  void SetParent(GameObject* parent);
  // Room for `n` children in all (made as content loads, so copies placed here in play
  // grow nothing).
  void ReserveChildren(size_t n) { children_.reserve(n); }

  Vec3 position() const;  // world position
  void SetPosition(Vec3 world);
  float WorldRotationZ() const;
  Vec2 LossyScale() const;
  // World matrix as a 2D affine transform: x' = a*x + c*y + e, y' = b*x + d*y + f.
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Vec2 Apply(float x, float y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  };
  Affine WorldMatrix() const;

 private:
  friend class GameObject;
  friend class EngineWorld;
  // `anchor` in world units for the view as it is this frame (top-level objects only).
  Vec2 AnchorOffset() const;
  // This object and those above it: their shape (children, components) changed.
  void MarkShapeChanged();
  GameObject* owner_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
};

class GameObject {
 public:
  explicit GameObject(std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;
  Transform transform;

  uint64_t id() const { return id_; }
  World& world() const { return *world_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }
  int sceneHandle() const { return scene_; }
  // Grows whenever a child or a component joins or leaves this object or one below it.
  uint64_t shapeVersion() const { return shape_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // The same into `out` (emptied first), reusing its room.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    out.clear();
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Depth first, this object first; inactive children included, as the editor does.
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : transform.children())
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  // Adds a component now; Awake runs at once if the object is already live.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned), ComponentPasses<T>());
    return raw;
  }
  // `passes`: ComponentPasses of the component's type (every pass when not known).
  void Attach(std::unique_ptr<Component> component, uint8_t passes = kEveryPass);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The first descendant (not this object) with the given name, depth first.
  GameObject* FindChild(const std::string& childName) const;

 private:
  friend class EngineWorld;
  friend class DetachedTree;
  friend class Transform;
  // Drops the cached activeInHierarchy of this object and everything below it.
  void ForgetActive();
  World* world_ = nullptr;  // null until a world adopts the object
  uint64_t id_ = 0;
  // Counts changes of the tree below this object (children, components), so what was
  // looked up in it by name or type can tell when to look again.
  uint64_t shape_ = 0;
  int scene_ = 0;
  bool activeSelf_ = true;
  // activeInHierarchy as last worked out: -1 unknown, else 0 or 1. An unknown object has
  // nothing known below it.
  mutable int8_t activeCache_ = -1;
  // The world's pool this object goes back to once destroyed (null: it is freed).
  const void* pool_ = nullptr;
  bool destroyed_ = false;
  bool awoken_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

class Component {
 public:
  virtual ~Component() = default;
  // Lifecycle, in the order the engine calls them (see Engine::Frame).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  // An animation event that names a function; components that have it answer true.
  virtual bool OnAnimationEvent(const std::string& /*function*/, int /*param*/) { return false; }
  // --check-content: after its fields are filled (nothing woken), a component adds a line
  // for every state, clip, object or sound index its code names that the content lacks.
  virtual void CheckAuthoredContent(std::vector<std::string>& /*problems*/) const {}

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform; }
  World& world() const { return owner_->world(); }
  template <class T>
  T* GetComponent() const { return owner_->GetComponent<T>(); }
  template <class T>
  T* GetComponentInChildren() const { return owner_->GetComponentInChildren<T>(); }

  bool enabled = true;
  bool started() const { return started_; }
  uint64_t creationIndex() const { return creation_; }

 private:
  friend class GameObject;
  friend class EngineWorld;
  GameObject* owner_ = nullptr;
  bool started_ = false;
  bool awoken_ = false;
  int8_t kind_ = -1;  // which of the types the world lists this is; -1 until asked
  uint8_t passes_ = kEveryPass;  // the per-frame passes its type has code for
  uint64_t creation_ = 0;
};

template <class T>
constexpr uint8_t ComponentPasses() {
  uint8_t passes = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) passes |= kUpdatePass;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) passes |= kLateUpdatePass;
  return passes;
}

// A reference that notices the object's destruction.
class WeakObject {
 public:
  WeakObject() = default;
  WeakObject(GameObject* obj);  // NOLINT: converting on purpose
  GameObject* get() const;
  explicit operator bool() const { return get() != nullptr; }

 private:
  World* world_ = nullptr;
  uint64_t id_ = 0;
};

}  // namespace orv
