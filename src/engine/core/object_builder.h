#pragma once
// Builds objects from scene and template JSON: creates the tree, fills every component's
// declared fields, then resolves references once every object of the tree exists.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "platform/fields.h"

namespace orv {

class EngineWorld;

class ObjectBuilder : public LoadContext {
 public:
  // `file` names the source in messages; `isTemplate` makes paths relative to the root.
  ObjectBuilder(EngineWorld& world, Content& content, std::string file, int scene, bool isTemplate);

  GameObject* Build(const Json& obj, GameObject* parent);
  // Resolves the deferred references; call once after every Build.
  void Finish();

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
  std::string JsonPath() const;
  // Fails when placing `tmpl` here would include it in itself, or go too deep.
  void CheckInclusion(const Template* tmpl);
  template <class F>
  auto Wrap(F&& f) -> decltype(f());

  EngineWorld& world_;
  Content& content_;
  std::string file_;
  int scene_;
  bool isTemplate_;
  std::vector<std::string> path_;
  std::vector<GameObject*> roots_;
  struct Deferred {
    std::vector<std::string> path;
    std::function<void()> resolve;
  };
  std::vector<Deferred> deferred_;
};

}  // namespace orv
