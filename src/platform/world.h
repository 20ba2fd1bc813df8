#pragma once
// The scene system and the facilities a component reaches through world(). One World
// per engine; game code never sees the backend behind it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/services.h"

namespace orv {

class Camera;
class EventSystem;
class TextMetrics;

// A background scene load or unload. Progress runs 0..1; isDone turns true once the
// scene's objects exist (load) or are gone (unload).
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool failed = false;  // the scene's content is broken (logged); isDone never turns true
};

class World {
 public:
  virtual ~World() = default;

  // Scene system. LoadScene replaces every loaded scene at the end of the frame (objects
  // kept across loads stay). Async loads add the scene beside the others over a few frames.
  virtual void LoadScene(const std::string& name) = 0;
  virtual std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool additive) = 0;
  virtual std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name) = 0;
  virtual bool IsSceneLoaded(const std::string& name) const = 0;
  // Replacing loads that met broken content so far (each logged once): the scene that
  // asked for one is still running and may be waiting behind its own fade-out.
  virtual int FailedSceneChanges() const = 0;

  // Objects. Instantiate builds a copy of a template now (Awake runs before it returns);
  // it joins the scene of `parent`, or the newest loaded scene. A template whose content
  // is broken gives null (one line logged, nothing built).
  virtual GameObject* Instantiate(const Template* tmpl, GameObject* parent = nullptr) = 0;
  virtual GameObject* Instantiate(const Template* tmpl, Vec3 position, float rotationZ,
                                  GameObject* parent = nullptr) = 0;
  virtual GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr) = 0;
  // Makes up to `copies` copies of `tmpl` ahead, while a scene loads, for a template
  // copied again and again in play (a swipe's trail pieces): the first copies made in
  // play then build nothing. Templates that cannot be kept this way are left alone.
  virtual void PrepareCopies(const Template* tmpl, size_t copies) = 0;
  // The first active object with this name in any loaded scene.
  virtual GameObject* Find(const std::string& name) const = 0;
  // The first active object with this tag in any loaded scene.
  virtual GameObject* FindWithTag(const std::string& tag) const = 0;
  virtual void DontDestroyOnLoad(GameObject* obj) = 0;
  // Destroy at the end of this frame, or `delaySeconds` later.
  virtual void Destroy(GameObject* obj, float delaySeconds = 0) = 0;
  virtual GameObject* FindById(uint64_t id) const = 0;
  // Looks a template up by name (content/templates/<name>.json); null when missing.
  virtual const Template* FindTemplate(const std::string& name) = 0;
  // Content checks: whether a scene file exists, and the controller of the Animator a
  // copy of `tmpl` would carry on its root (or, with inChildren, the first one below it
  // as GetComponentInChildren finds it) without building the copy. Null when none.
  virtual bool SceneExists(const std::string& name) const = 0;
  virtual const AnimatorController* TemplateAnimator(const Template* tmpl, bool inChildren) = 0;

  // Facilities.
  virtual const Input& input() const = 0;
  virtual Screen& screen() = 0;
  virtual const Time& time() const = 0;
  virtual Services& services() = 0;
  virtual Random& rules() = 0;  // gameplay draws: seeded, never touched by looks
  virtual Random& looks() = 0;  // cosmetic draws: particles, wobble
  virtual Camera* mainCamera() const = 0;
  virtual EventSystem* eventSystem() const = 0;  // the newest scene's event system
  virtual TextMetrics& textMetrics() = 0;
  // The packager's links (checked when the content loads).
  virtual const PublisherLinks& links() = 0;

  // Diagnostic log: one plain line per call; also a "log" event in the trace. A player's
  // terminal sees it only when asked to (--verbose).
  virtual void Log(const std::string& line) = 0;
  // The same for a line that reports something broken (authored content, the machine
  // around the game, a scripted input that misses): that one always reaches stderr.
  virtual void LogError(const std::string& line) = 0;
  // A trace event: `fields` is a JSON object; "frame" and "event" are added.
  virtual void Trace(const std::string& event, nlohmann::json fields) = 0;
  // Whether trace events go anywhere: an event built every frame is skipped when not.
  virtual bool Tracing() const = 0;
};

}  // namespace orv
