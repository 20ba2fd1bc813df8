#pragma once
// The engine's World: owns the loaded scenes and their objects, runs the component
// lifecycle and carries out scene changes. Engine::Frame drives it in the frame order.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/core/content.h"
#include "engine/core/object_builder.h"
#include "platform/world.h"

namespace orv {

class DrawListBuilder;

class EngineWorld : public World {
 public:
  EngineWorld(Content& content, VideoBackend& video, AudioBackend& audio, Services& services,
              TextMetrics& metrics);
  ~EngineWorld() override;

  // World
  void LoadScene(const std::string& name) override;
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool additive) override;
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name) override;
  bool IsSceneLoaded(const std::string& name) const override;
  int FailedSceneChanges() const override { return failedSceneChanges_; }
  GameObject* Instantiate(const Template* tmpl, GameObject* parent = nullptr) override;
  GameObject* Instantiate(const Template* tmpl, Vec3 position, float rotationZ,
                          GameObject* parent = nullptr) override;
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr) override;
  void PrepareCopies(const Template* tmpl, size_t copies) override;
  GameObject* Find(const std::string& name) const override;
  GameObject* FindWithTag(const std::string& tag) const override;
  void DontDestroyOnLoad(GameObject* obj) override;
  void Destroy(GameObject* obj, float delaySeconds = 0) override;
  GameObject* FindById(uint64_t id) const override;
  const Template* FindTemplate(const std::string& name) override;
  bool SceneExists(const std::string& name) const override;
  const AnimatorController* TemplateAnimator(const Template* tmpl, bool inChildren) override;
  const Input& input() const override { return input_; }
  Screen& screen() override { return *screen_; }
  const Time& time() const override { return time_; }
  Services& services() override { return services_; }
  Random& rules() override { return rules_; }
  Random& looks() override { return looks_; }
  Camera* mainCamera() const override;
  EventSystem* eventSystem() const override;
  TextMetrics& textMetrics() override { return metrics_; }
  const PublisherLinks& links() override { return content_.Links(); }
  void Log(const std::string& line) override;
  void LogError(const std::string& line) override;
  void Trace(const std::string& event, nlohmann::json fields) override;
  bool Tracing() const override { return bool(traceSink); }

  // Frame steps, called by Engine::Frame in this order.
  void BeginFrame(const PointerFrame& pointer, float deltaTime);  // 1. input, UI selection
  void StartPending();                                             // 2.
  void UpdateAll();                                                // 3.
  void StepBackground();                                           // 4. async loads
  void AdvanceAnimators();                                         // 5.
  void LateUpdateAll();                                            // 6.
  void FlushDestroys();                                            // 7.
  bool ApplySceneChange();                                         // 8. true when a scene loaded
  void BuildDrawList(DrawList& out);                               // 9.
  // What BuildDrawList keeps between frames (null before the first).
  const DrawListBuilder* drawListBuilder() const { return drawList_.get(); }

  // Loads the first scene at once (before the first frame); broken content throws
  // ContentError. Later scene changes that meet broken content log one line and keep
  // the scenes that are running.
  void BootScene(const std::string& name);

  // Hooks for the application: extra fields of the "scene" trace event, and a sink for
  // trace lines and log lines.
  std::function<nlohmann::json()> sceneTraceFields;
  std::function<void(const nlohmann::json&)> traceSink;
  std::function<void(const std::string& line, bool error)> logSink;
  std::function<void(const std::string& scene)> onSceneLoaded;
  // Runs after a scene's objects exist and before any of them wakes (command-line
  // switches that stand in for editor settings use it).
  std::function<void(const std::string& scene, const std::vector<GameObject*>& roots)> beforeSceneAwake;

  AudioBackend& audio() { return audio_; }
  Content& content() { return content_; }
  int64_t frame() const { return time_.frameCount; }
  const std::vector<GameObject*> Roots() const;
  std::vector<std::string> LoadedSceneNames() const;
  // Objects of every loaded scene, persistent ones first, each scene in creation order.
  // Cached until objects or scenes change; copy it before running game code over it.
  const std::vector<GameObject*>& OrderedObjects() const;

  // Engine internals used by GameObject and Transform.
  void OnActivated(GameObject* obj);
  void OnComponentAdded(Component* c);
  // Where an anchored top-level object's (0,0) sits: its anchor times the visible extent.
  Vec2 AnchorOffset(Vec2 anchor) const {
    return {anchor.x * 2 * viewHalfWidth_, anchor.y * 2 * viewHalfHeight_};
  }
  // The visible extent follows the main camera and the screen's aspect; the engine sets
  // it as each frame begins and again before the frame is drawn.
  void UpdateViewExtent();

  // Takes over a tree the builder made, all of it in one step: the objects join `scene`
  // (or `parent`'s) in their creation order, the roots under `parent` when given, and
  // nothing wakes yet. Returns the roots.
  std::vector<GameObject*> Adopt(DetachedTree tree, GameObject* parent, int scene);

  // Screen size as the game sees it.
  void SetScreen(std::unique_ptr<Screen> screen) { screen_ = std::move(screen); }

 private:
  struct SceneRec {
    int handle = 0;
    std::string name;
    int order = 0;
  };
  struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
    int step = 0;
    const Json* doc = nullptr;
  };
  struct PendingUnload {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
  };
  struct DelayedDestroy {
    uint64_t id;
    float due;
  };

  GameObject* NewObject(const std::string& name, GameObject* parent, int scene);
  int CreateSceneRecord(const std::string& name);
  // Builds the scene's objects and adopts them under a new scene record (`handle`), not
  // yet awake; on broken content nothing joins and ContentError is thrown.
  std::vector<GameObject*> BuildScene(const std::string& name, const Json& doc, int& handle);
  void AwakeScene(const std::string& name, const std::vector<GameObject*>& roots);
  bool ChangeScene(bool fatal);
  void ReportBrokenScene(const std::string& name, const std::string& what);
  // One line on broken content met during play (names escaped, no line breaks).
  void ReportBroken(const std::string& text);
  // Instantiate's build: on broken content drops what it built, logs one line, null.
  GameObject* BuildTemplateInPlay(const Template* tmpl, GameObject* parent);
  void AwakeTree(GameObject* root);
  void DestroyNow(GameObject* obj);
  // Takes the objects DestroyNow freed out of objects_, to their pools or deleted.
  void DropFreed();
  void EmitSceneEvent(const std::string& name);
  int SceneOrder(int handle) const;
  // Fills snap_ with every component in update order, unless nothing changed since the
  // last time (objects, scenes, components): then the one taken stands.
  void TakeSnapshot();
  // Objects, their order or their components changed: what is listed from them is stale.
  void MarkChanged() const {
    orderedDirty_ = true;
    snapDirty_ = true;
    listedDirty_ = true;
  }
  // The object behind a snapshot entry, or null once it has been freed.
  GameObject* SnapOwner(size_t i) const {
    return freed_ == snapFreed_ ? snap_[i].owner : FindById(snap_[i].id);
  }
  // Gives the per-frame lists room for every object and component the world holds or
  // keeps as spares (done as content loads), so copies handed out in play grow none.
  void ReserveLists();
  // Refills listed_ (cameras and event systems by object, in object order) when stale.
  void ListTypes() const;
  void HandlePointerPress(Vec2 screenPoint);

  Content& content_;
  VideoBackend& video_;
  AudioBackend& audio_;
  Services& services_;
  TextMetrics& metrics_;
  std::unique_ptr<Screen> screen_;
  Input input_;
  Time time_;
  double clock_ = 0;  // seconds, kept in double so delays land on the right frame
  Random rules_{1}, looks_{2};
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::map<uint64_t, GameObject*> byId_;
  // Copies of a small template made again and again (a swipe's trail pieces, falling
  // petals) are kept whole once destroyed and handed out again reset to a fresh copy, so
  // a steady frame builds nothing. Only templates whose components are all poolable and
  // that place no template copy inside qualify.
  struct Pool {
    const Template* tmpl = nullptr;
    DetachedTree fresh;  // built once, never adopted: what a reused copy is reset to
    std::vector<GameObject*> freshObjects;  // fresh's objects depth first, as the builder made them
    std::vector<size_t> firstType;  // per object of fresh: where its components' types begin
    std::vector<const ComponentType*> types;  // of fresh's components, object by object
    // The builder's order of the components (which start in that order), by object and place.
    std::vector<std::pair<uint32_t, uint32_t>> creationOrder;
    std::vector<std::unique_ptr<GameObject>> spare;  // the roots of the copies waiting
    std::vector<std::unique_ptr<GameObject>> spareKids;  // the objects below them, copy after copy
    std::vector<std::map<uint64_t, GameObject*>::node_type> nodes;  // their byId_ entries, likewise
    std::vector<GameObject*> walk;  // scratch: one copy's objects depth first
    size_t shelved = 0;  // copies going back to it as the flush ends
  };
  // Fills pool.walk with the objects of the tree under `root`, depth first; false (and
  // stops) when it is not of the pool's shape.
  static bool WalkCopy(Pool& pool, GameObject* root);
  // A pooled copy going: its tree goes whole to its pool as the flush ends. False when it
  // no longer has the template's shape (then it is freed as any other object).
  bool ShelveCopy(Pool& pool, GameObject* root);
  // Frees `obj` with everything below it; `notify`: OnDestroy still to be called.
  void FreeNow(GameObject* obj, bool notify);
  void NotifyDestroyed(GameObject* obj);
  static constexpr size_t kPoolSpare = 64;  // destroyed copies kept per template
  std::vector<std::unique_ptr<Pool>> pools_;
  std::vector<const Template*> unpooled_;  // templates found not to qualify
  // The pool of `tmpl`, made on first use; null when the template does not qualify.
  Pool* PoolFor(const Template* tmpl);
  // A spare of `pool` as a new copy: fresh state, new ids, the newest objects.
  GameObject* Reuse(Pool& pool, GameObject* parent, int scene);
  std::vector<SceneRec> scenes_;
  int nextSceneHandle_ = 1;
  int nextSceneOrder_ = 1;
  uint64_t nextObjectId_ = 1;
  uint64_t nextCreation_ = 1;
  std::vector<GameObject*> destroyQueue_;
  std::vector<DelayedDestroy> delayed_;
  std::string requestedScene_;
  int failedSceneChanges_ = 0;
  bool booting_ = false;  // inside BootScene: broken content ends the run
  std::deque<PendingLoad> loads_;
  std::vector<PendingUnload> unloads_;
  static constexpr int kPersistentScene = 0;
  mutable std::vector<GameObject*> ordered_;
  mutable bool orderedDirty_ = true;
  // Reused every frame so a steady frame allocates nothing for its passes.
  struct SnapEntry {
    Component* c;
    GameObject* owner;
    uint64_t id;
  };
  std::vector<SnapEntry> snap_;
  std::vector<uint32_t> snapAnimators_;  // indices into snap_ of the Animators
  std::vector<uint32_t> snapUpdates_;    // ... of the components with an Update
  std::vector<uint32_t> snapLateUpdates_;  // ... with a LateUpdate
  mutable bool snapDirty_ = true;
  uint64_t freed_ = 0;      // objects freed so far
  uint64_t snapFreed_ = 0;  // ... when snap_ was taken
  // The first Camera and the first EventSystem of each object that has one, in object
  // order, for mainCamera() and eventSystem().
  struct Listed {
    GameObject* owner;
    Camera* camera;
    EventSystem* events;
  };
  mutable std::vector<Listed> listed_;
  mutable bool listedDirty_ = true;
  // Scratch of Destroy and FlushDestroys, kept so a steady frame allocates nothing.
  std::vector<GameObject*> destroyStack_, destroyBatch_;
  std::vector<GameObject*> awakeKids_;  // AwakeTree's children still to wake
  std::vector<GameObject*> freeKids_;   // FreeNow's children still to free
  std::vector<GameObject*> pressObjects_;  // HandlePointerPress's buffers
  std::vector<Selectable*> pressSelectables_;
  std::vector<uint64_t> destroyIds_;
  // Freed in this flush, in the order they went, still held by objects_ (with the byId_
  // entry a pooled copy takes back), and where each sits in objects_.
  struct Unlinked {
    GameObject* obj;
    std::map<uint64_t, GameObject*>::node_type node;
    Pool* pool;  // the pool a kept copy's object goes to; null: it is deleted
  };
  std::vector<Unlinked> unlinked_;
  std::vector<size_t> unlinkedAt_;
  std::vector<Component*> pending_;  // components still to start; disabled ones wait here every frame
  bool woken_ = true;               // a component woke since pending_ was filled
  uint64_t pendingFreed_ = 0;       // freed_ when it was
  // Half the visible width and height in world units (the reference screen until a frame
  // has begun).
  float viewHalfWidth_ = 960, viewHalfHeight_ = 540;
  std::unique_ptr<DrawListBuilder> drawList_;
};

}  // namespace orv
