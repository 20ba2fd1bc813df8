#pragma once
// Builds objects from scene and template JSON: creates the tree, fills every component's
// declared fields, then resolves references once every object of the tree exists. What
// it builds belongs to no world: a world adopts the whole tree in one call
// (EngineWorld::Adopt), or it is dropped without any lifecycle step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "platform/fields.h"

namespace orv {

class World;

// Objects and their components built from content and not yet in any world: no ids, no
// scene, nothing awake, and nothing any world can find.
class DetachedTree {
 public:
  DetachedTree() = default;
  DetachedTree(DetachedTree&&) = default;
  DetachedTree& operator=(DetachedTree&&) = default;
  ~DetachedTree();

  // The top-level objects, in the order the file lists them (one for a template).
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every object, in the order it was created.
  std::vector<GameObject*> objects() const;
  bool empty() const { return objects_.empty(); }

  // --check-content: what every component says the content lacks, "object: problem",
  // objects in creation order. `world` answers the components' questions about content
  // (scenes, templates); nothing is put in it.
  std::vector<std::string> CheckAuthoredContent(World& world);

 private:
  friend class ObjectBuilder;
  friend class EngineWorld;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<Component*> components_;                // the order they were added
  std::vector<GameObject*> roots_;
};

class ObjectBuilder : public LoadContext {
 public:
  // The objects a scene document lists. Broken content throws ContentError naming the
  // scene's file and the JSON path.
  static DetachedTree BuildScene(Content& content, const std::string& name, const Json& doc);
  // A copy of a template; its root is roots().front().
  static DetachedTree BuildTemplate(Content& content, const Template* tmpl);

  [[noreturn]] void Fail(const std::string& what) override;
  void PushPath(const std::string& key) override { path_.push_back(key); }
  void PopPath() override { path_.pop_back(); }
  void Defer(std::function<void()> resolve) override;
  GameObject* ResolveObject(const std::string& path) override;
  const Template* ResolveTemplate(const std::string& name) override;
  const AudioClip* ResolveAudioClip(const std::string& name) override;
  const AnimationClip* ResolveAnimationClip(const std::string& name) override;
  const AnimatorController* ResolveController(const std::string& name) override;
  const FontAsset* ResolveFont(const std::string& name) override;
  void CheckSprite(const std::string& path) override;

 private:
  // What is being built right now, across the builders of nested template copies: the
  // templates open (outermost first) and how deep objects are nested.
  struct Nesting {
    std::vector<const Template*> templates;
    int objects = 0;
  };

  // `file` names the source in messages; `isTemplate` makes paths relative to the root.
  ObjectBuilder(Content& content, std::string file, bool isTemplate, DetachedTree& tree, Nesting& nesting);

  GameObject* Build(const Json& obj, GameObject* parent);
  // A template copy placed under `parent` (null: a root of the tree), with a builder of
  // its own so its references resolve inside the copy.
  static GameObject* BuildCopy(Content& content, DetachedTree& tree, Nesting& nesting, const Template* tmpl,
                               GameObject* parent);
  GameObject* NewObject(const std::string& name, GameObject* parent);
  // Resolves the deferred references; call once after every Build.
  void Finish();
  std::string JsonPath() const;
  // Fails when placing `tmpl` here would include it in itself, or go too deep.
  void CheckInclusion(const Template* tmpl);
  template <class F>
  auto Wrap(F&& f) -> decltype(f());

  Content& content_;
  std::string file_;
  bool isTemplate_;
  DetachedTree& tree_;
  Nesting& nesting_;
  std::vector<std::string> path_;
  std::vector<GameObject*> roots_;
  struct Deferred {
    std::vector<std::string> path;
    std::function<void()> resolve;
  };
  std::vector<Deferred> deferred_;
};

}  // namespace orv
