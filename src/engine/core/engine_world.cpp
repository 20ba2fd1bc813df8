#include "engine/core/engine_world.h"

#include <algorithm>
#include <cassert>

#include "engine/core/draw_list_builder.h"
#include "engine/core/object_builder.h"
#include "platform/animator.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace orv {

namespace {
enum Kind : int8_t { kOther = 0, kAnimator, kCamera, kEventSystem };

// What a component is, among the types the world lists; worked out once per component.
Kind KindOf(Component* c, int8_t& kind) {
  if (kind < 0) {
    if (dynamic_cast<Animator*>(c)) kind = kAnimator;
    else if (dynamic_cast<Camera*>(c)) kind = kCamera;
    else if (dynamic_cast<EventSystem*>(c)) kind = kEventSystem;
    else kind = kOther;
  }
  return Kind(kind);
}

// The draw order of an object's picture, used to find the topmost button.
int PickOrder(const GameObject* obj) {
  if (auto* s = obj->GetComponent<SpriteRenderer>()) return s->order;
  if (auto* t = obj->GetComponent<Text>()) return t->order;
  return 1000;
}
}  // namespace

void EngineWorld::UpdateViewExtent() {
  // Without a camera the view is the default one's: 1080 units high, centred.
  constexpr float kDefaultHalfHeight = 540;
  if (const Camera* cam = mainCamera()) {
    viewHalfHeight_ = cam->orthographicSize;
    viewHalfWidth_ = cam->HalfWidth();
    return;
  }
  int w = screen_ ? screen_->width() : 0, h = screen_ ? screen_->height() : 0;
  viewHalfHeight_ = kDefaultHalfHeight;
  viewHalfWidth_ = h > 0 ? kDefaultHalfHeight * float(w) / float(h) : kDefaultHalfHeight;
}

EngineWorld::EngineWorld(Content& content, VideoBackend& video, AudioBackend& audio, Services& services,
                         TextMetrics& metrics)
    : content_(content), video_(video), audio_(audio), services_(services), metrics_(metrics) {
  scenes_.push_back({kPersistentScene, "DontDestroyOnLoad", 0});
  // Room for what a steady frame frees (a swipe's pieces), made now rather than in play.
  unlinked_.reserve(kPoolSpare);
  unlinkedAt_.reserve(kPoolSpare);
}

EngineWorld::~EngineWorld() {
  // Tear down in reverse creation order so components see their references alive.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
    for (auto& c : (*it)->components_)
      if (c->awoken_) c->OnDestroy();
  objects_.clear();
}

// ---- objects ---------------------------------------------------------------------------

GameObject* EngineWorld::NewObject(const std::string& name, GameObject* parent, int scene) {
  auto obj = std::make_unique<GameObject>(name);
  GameObject* raw = obj.get();
  raw->world_ = this;
  raw->id_ = nextObjectId_++;
  raw->scene_ = parent ? parent->scene_ : scene;
  if (parent) raw->transform.SetParent(parent);
  byId_[raw->id_] = raw;
  objects_.push_back(std::move(obj));
  MarkChanged();
  return raw;
}

void EngineWorld::OnComponentAdded(Component* c) {
  c->creation_ = nextCreation_++;
  snapDirty_ = true;
  listedDirty_ = true;
  GameObject* owner = c->owner_;
  if (owner->awoken_ && owner->activeInHierarchy() && !c->awoken_) {
    assert(FindById(owner->id_) == owner && "a component wakes on an object the world holds");
    c->awoken_ = true;
    woken_ = true;
    c->Awake();
    c->OnEnable();
  }
}

void EngineWorld::AwakeTree(GameObject* root) {
  if (!root->activeInHierarchy() || root->destroyed_) return;
  assert(FindById(root->id_) == root && "only objects the world holds wake");
  root->awoken_ = true;
  // Awake may add components or children: walk by index over what exists now.
  for (size_t i = 0; i < root->components_.size(); ++i) {
    Component* c = root->components_[i].get();
    if (c->awoken_) continue;
    c->awoken_ = true;
    woken_ = true;
    c->Awake();
    c->OnEnable();
  }
  // The children as they are now, kept on one stack shared by the recursion (indices,
  // not pointers: a deeper level may grow it), so waking a tree allocates nothing.
  const size_t first = awakeKids_.size();
  const auto& kids = root->transform.children();
  awakeKids_.insert(awakeKids_.end(), kids.begin(), kids.end());
  const size_t end = awakeKids_.size();
  for (size_t i = first; i < end; ++i) AwakeTree(awakeKids_[i]);
  awakeKids_.resize(first);
}

void EngineWorld::OnActivated(GameObject* obj) { AwakeTree(obj); }

GameObject* EngineWorld::CreateObject(const std::string& name, GameObject* parent) {
  int scene = scenes_.empty() ? kPersistentScene : scenes_.back().handle;
  GameObject* obj = NewObject(name, parent, scene);
  AwakeTree(obj);
  return obj;
}

std::vector<GameObject*> EngineWorld::Adopt(DetachedTree tree, GameObject* parent, int scene) {
  // Numbered in the order the builder made them, as if each had been created here.
  for (auto& owned : tree.objects_) {
    GameObject* raw = owned.get();
    raw->world_ = this;
    raw->id_ = nextObjectId_++;
    raw->scene_ = parent ? parent->scene_ : scene;
    byId_[raw->id_] = raw;
    objects_.push_back(std::move(owned));
  }
  for (Component* c : tree.components_) {
    c->creation_ = nextCreation_++;
    // Room for its tracks now, as the scene loads, not when it first wakes in play.
    if (KindOf(c, c->kind_) == kAnimator) static_cast<Animator*>(c)->ReserveTracks();
  }
  if (parent)
    for (GameObject* root : tree.roots_) root->transform.SetParent(parent);
  MarkChanged();
  return std::move(tree.roots_);
}

GameObject* EngineWorld::Instantiate(const Template* tmpl, GameObject* parent) {
  if (!tmpl) {
    LogError("Instantiate: no template");
    return nullptr;
  }
  GameObject* root = BuildTemplateInPlay(tmpl, parent);
  if (!root) return nullptr;
  AwakeTree(root);
  return root;
}

GameObject* EngineWorld::Instantiate(const Template* tmpl, Vec3 position, float rotationZ, GameObject* parent) {
  if (!tmpl) {
    LogError("Instantiate: no template");
    return nullptr;
  }
  GameObject* root = BuildTemplateInPlay(tmpl, parent);
  if (!root) return nullptr;
  root->transform.SetPosition(position);
  root->transform.localEulerAngles = {0, 0, rotationZ};
  AwakeTree(root);
  return root;
}

namespace {
// The types of the components of `obj` and of its children, depth first as the builder
// makes them; false when one cannot be reset or a template copy is placed inside.
bool PoolableDoc(const Json& obj, std::vector<const ComponentType*>& types, int depth) {
  if (!obj.is_object() || obj.contains("template") || depth > 8) return false;
  if (obj.contains("components")) {
    if (!obj["components"].is_array()) return false;
    for (const Json& c : obj["components"]) {
      const ComponentType* type = c.is_object() && c.contains("type") && c["type"].is_string()
                                      ? ComponentRegistry::Get().Find(c["type"].get<std::string>())
                                      : nullptr;
      if (!type || !type->reset) return false;
      types.push_back(type);
    }
  }
  if (obj.contains("children")) {
    if (!obj["children"].is_array()) return false;
    for (const Json& kid : obj["children"])
      if (!PoolableDoc(kid, types, depth + 1)) return false;
  }
  return true;
}
}  // namespace

EngineWorld::Pool* EngineWorld::PoolFor(const Template* tmpl) {
  for (auto& p : pools_)
    if (p->tmpl == tmpl) return p.get();
  if (std::find(unpooled_.begin(), unpooled_.end(), tmpl) != unpooled_.end()) return nullptr;
  auto pool = std::make_unique<Pool>();
  pool->tmpl = tmpl;
  const Json* docp = nullptr;
  try {
    docp = &content_.TemplateDoc(tmpl);
  } catch (const ContentError&) {
    unpooled_.push_back(tmpl);
    return nullptr;
  }
  bool plain = PoolableDoc(*docp, pool->types, 0);
  if (plain) {
    try {
      pool->fresh = ObjectBuilder::BuildTemplate(content_, tmpl);
    } catch (const ContentError&) {
      plain = false;  // the build in play meets it too and says so
    }
  }
  if (plain) {
    // The builder made the copy depth first, each object's components as its document
    // lists them: walked, the tree must give that order.
    DetachedTree& fresh = pool->fresh;
    pool->walk.reserve(fresh.objects_.size() + 1);
    plain = fresh.roots_.size() == 1 && WalkCopy(*pool, fresh.roots_.front()) &&
            pool->walk.size() == fresh.objects_.size();
    size_t components = 0;
    for (size_t j = 0; plain && j < pool->walk.size(); ++j) {
      plain = pool->walk[j] == fresh.objects_[j].get();
      pool->firstType.push_back(components);
      components += pool->walk[j]->components_.size();
    }
    plain = plain && components == pool->types.size() && components == fresh.components_.size();
    if (plain) pool->freshObjects = pool->walk;
    for (Component* c : fresh.components_) {
      if (!plain) break;
      bool found = false;
      for (size_t j = 0; !found && j < pool->freshObjects.size(); ++j)
        for (size_t k = 0; !found && k < pool->freshObjects[j]->components_.size(); ++k)
          if (pool->freshObjects[j]->components_[k].get() == c) {
            pool->creationOrder.emplace_back(uint32_t(j), uint32_t(k));
            found = true;
          }
      plain = found;
    }
  }
  if (!plain) {
    unpooled_.push_back(tmpl);
    return nullptr;
  }
  const size_t objects = pool->freshObjects.size();
  pool->spare.reserve(kPoolSpare);
  pool->spareKids.reserve(kPoolSpare * (objects - 1));
  pool->nodes.reserve(kPoolSpare * objects);
  pools_.push_back(std::move(pool));
  return pools_.back().get();
}

bool EngineWorld::WalkCopy(Pool& pool, GameObject* root) {
  // Depth first without a stack of its own: the walk itself says where each object's
  // children come, and it never holds more than the template's objects.
  const size_t most = pool.freshObjects.empty() ? size_t(-1) : pool.freshObjects.size();
  pool.walk.clear();
  pool.walk.push_back(root);
  for (size_t i = 0; i < pool.walk.size(); ++i) {
    GameObject* o = pool.walk[i];
    const auto& kids = o->transform.children();
    if (pool.walk.size() + kids.size() > most) return false;
    pool.walk.insert(pool.walk.begin() + std::ptrdiff_t(i + 1), kids.begin(), kids.end());
  }
  if (pool.freshObjects.empty()) return true;
  if (pool.walk.size() != most) return false;
  for (size_t j = 0; j < most; ++j) {
    const GameObject& fresh = *pool.freshObjects[j];
    GameObject& o = *pool.walk[j];
    if (o.components_.size() != fresh.components_.size() ||
        o.transform.children().size() != fresh.transform.children().size() || (j > 0 && o.pool_))
      return false;
  }
  return true;
}

GameObject* EngineWorld::Reuse(Pool& pool, GameObject* parent, int scene) {
  std::unique_ptr<GameObject> owned = std::move(pool.spare.back());
  pool.spare.pop_back();
  GameObject* root = owned.get();
  assert(!root->transform.parent());
  [[maybe_unused]] bool same = WalkCopy(pool, root);
  assert(same && "a kept copy has the template's shape");
  const size_t objects = pool.freshObjects.size();
  const size_t kidsFrom = pool.spareKids.size() - (objects - 1);
  const size_t nodesFrom = pool.nodes.size() - objects;
  // Numbered and listed as Adopt would a new copy: objects in the builder's order, then
  // the components in theirs.
  for (size_t j = 0; j < objects; ++j) {
    GameObject* obj = pool.walk[j];
    const GameObject& fresh = *pool.freshObjects[j];
    if (j == 0) obj->name.assign(pool.tmpl->name).append("(Clone)");
    else obj->name = fresh.name;
    obj->tag = fresh.tag;
    obj->transform.localPosition = fresh.transform.localPosition;
    obj->transform.localEulerAngles = fresh.transform.localEulerAngles;
    obj->transform.localScale = fresh.transform.localScale;
    obj->transform.anchor = fresh.transform.anchor;
    obj->activeSelf_ = fresh.activeSelf_;
    obj->activeCache_ = -1;
    obj->destroyed_ = false;
    obj->awoken_ = false;
    obj->transform.MarkShapeChanged();
    obj->id_ = nextObjectId_++;
    obj->scene_ = parent ? parent->scene_ : scene;
    for (size_t k = 0; k < obj->components_.size(); ++k) {
      Component& c = *obj->components_[k];
      int8_t kind = c.kind_;
      pool.types[pool.firstType[j] + k]->reset(c, *fresh.components_[k]);
      c.owner_ = obj;
      c.started_ = false;
      c.awoken_ = false;
      c.kind_ = kind;
    }
    auto& node = pool.nodes[nodesFrom + j];
    node.key() = obj->id_;
    node.mapped() = obj;
    byId_.insert(std::move(node));
    objects_.push_back(j == 0 ? std::move(owned) : std::move(pool.spareKids[kidsFrom + j - 1]));
  }
  for (auto [j, k] : pool.creationOrder) pool.walk[j]->components_[k]->creation_ = nextCreation_++;
  pool.spareKids.resize(kidsFrom);
  pool.nodes.resize(nodesFrom);
  if (parent) root->transform.SetParent(parent);
  MarkChanged();
  return root;
}

void EngineWorld::PrepareCopies(const Template* tmpl, size_t copies) {
  Pool* pool = tmpl && !booting_ ? PoolFor(tmpl) : nullptr;
  if (!pool) return;
  delayed_.reserve(delayed_.size() + copies);  // such copies tend to go on a timer
  // Each waits as a destroyed copy does: built, not in the world, handed out by Reuse.
  std::map<uint64_t, GameObject*> entries;
  while (pool->spare.size() < std::min(copies, kPoolSpare)) {
    DetachedTree tree;
    try {
      tree = ObjectBuilder::BuildTemplate(content_, tmpl);
    } catch (const ContentError&) {
      return;  // the build in play meets it too and says so
    }
    if (tree.objects_.size() != pool->freshObjects.size()) return;
    for (size_t j = 0; j < tree.objects_.size(); ++j) {
      GameObject* o = tree.objects_[j].get();
      o->world_ = this;
      for (size_t k = 0; k < o->components_.size(); ++k) {
        const ComponentType* type = pool->types[pool->firstType[j] + k];
        if (type->prepare) type->prepare(*o->components_[k]);
        Component* c = o->components_[k].get();
        if (KindOf(c, c->kind_) == kAnimator) static_cast<Animator*>(c)->ReserveTracks();
      }
      entries.emplace(0, nullptr);
      pool->nodes.push_back(entries.extract(0));
    }
    GameObject* root = tree.objects_.front().get();
    root->pool_ = pool;
    root->name = tmpl->name + "(Clone)";  // the name it is handed out with
    pool->spare.push_back(std::move(tree.objects_.front()));
    for (size_t j = 1; j < tree.objects_.size(); ++j) pool->spareKids.push_back(std::move(tree.objects_[j]));
  }
  ReserveLists();
}

GameObject* EngineWorld::BuildTemplateInPlay(const Template* tmpl, GameObject* parent) {
  int scene = parent ? parent->scene_ : scenes_.back().handle;
  Pool* pool = booting_ ? nullptr : PoolFor(tmpl);
  if (pool && !pool->spare.empty()) return Reuse(*pool, parent, scene);
  DetachedTree tree;
  try {
    tree = ObjectBuilder::BuildTemplate(content_, tmpl);
  } catch (const ContentError& e) {
    // Nothing of it joined the world: it goes without any lifecycle step, and the caller
    // gets none. What the boot scene builds as it wakes is part of the boot: that still
    // ends the run.
    if (booting_) throw;
    ReportBroken("template \"" + tmpl->name + "\" not instantiated: " + e.what());
    return nullptr;
  }
  tree.roots_.front()->name = tmpl->name + "(Clone)";
  GameObject* root = Adopt(std::move(tree), parent, scene).front();
  if (pool) root->pool_ = pool;
  return root;
}

const Template* EngineWorld::FindTemplate(const std::string& name) { return content_.FindTemplate(name); }

bool EngineWorld::SceneExists(const std::string& name) const { return content_.SceneExists(name); }

namespace {
// The controller named by the first Animator of `obj`, then (inChildren) of its children,
// depth first; template copies placed inside are followed.
const AnimatorController* DocAnimator(Content& content, const Json& obj, bool inChildren, int depth) {
  if (!obj.is_object() || depth > 32) return nullptr;
  if (obj.contains("template") && obj["template"].is_string()) {
    const Template* inner = content.FindTemplate(obj["template"].get<std::string>());
    return inner ? DocAnimator(content, content.TemplateDoc(inner), inChildren, depth + 1) : nullptr;
  }
  if (obj.contains("components") && obj["components"].is_array())
    for (const Json& c : obj["components"])
      if (c.is_object() && c.value("type", "") == "Animator") {
        if (!c.contains("controller") || !c["controller"].is_string()) return nullptr;
        return content.Controller(c["controller"].get<std::string>());
      }
  if (!inChildren || !obj.contains("children") || !obj["children"].is_array()) return nullptr;
  for (const Json& child : obj["children"])
    if (const AnimatorController* a = DocAnimator(content, child, true, depth + 1)) return a;
  return nullptr;
}
}  // namespace

const AnimatorController* EngineWorld::TemplateAnimator(const Template* tmpl, bool inChildren) {
  return tmpl ? DocAnimator(content_, content_.TemplateDoc(tmpl), inChildren, 0) : nullptr;
}

int EngineWorld::SceneOrder(int handle) const {
  for (auto& s : scenes_)
    if (s.handle == handle) return s.order;
  return 1 << 30;
}

const std::vector<GameObject*>& EngineWorld::OrderedObjects() const {
  if (!orderedDirty_) return ordered_;
  ordered_.clear();
  for (auto& s : scenes_)
    for (auto& o : objects_)
      if (o->scene_ == s.handle) ordered_.push_back(o.get());
  orderedDirty_ = false;
  return ordered_;
}

const std::vector<GameObject*> EngineWorld::Roots() const {
  std::vector<GameObject*> out;
  for (GameObject* o : OrderedObjects())
    if (!o->transform.parent()) out.push_back(o);
  return out;
}

GameObject* EngineWorld::Find(const std::string& name) const {
  for (GameObject* o : OrderedObjects())
    if (o->name == name && !o->destroyed_ && o->activeInHierarchy()) return o;
  return nullptr;
}

GameObject* EngineWorld::FindWithTag(const std::string& tag) const {
  for (GameObject* o : OrderedObjects())
    if (o->tag == tag && !o->destroyed_ && o->activeInHierarchy()) return o;
  return nullptr;
}

GameObject* EngineWorld::FindById(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

void EngineWorld::DontDestroyOnLoad(GameObject* obj) {
  GameObject* root = obj;
  while (root->transform.parent()) root = root->transform.parent();
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = kPersistentScene;
    for (GameObject* k : o->transform.children()) stack.push_back(k);
  }
  MarkChanged();
}

void EngineWorld::Destroy(GameObject* obj, float delaySeconds) {
  if (!obj || obj->destroyed_) return;
  if (delaySeconds > 0) {
    delayed_.push_back({obj->id_, float(clock_ + delaySeconds)});
    return;
  }
  std::vector<GameObject*>& stack = destroyStack_;
  stack.assign(1, obj);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    for (GameObject* k : o->transform.children()) stack.push_back(k);
  }
  destroyQueue_.push_back(obj);
}

void EngineWorld::DestroyNow(GameObject* obj) {
  if (!byId_.count(obj->id_)) return;
  // A pooled copy waits, whole, to be handed out again (as it was: one given components
  // or objects since would not be reset, so such a copy is freed).
  auto* pool = static_cast<Pool*>(const_cast<void*>(obj->pool_));
  if (pool && pool->spare.size() + pool->shelved < kPoolSpare && WalkCopy(*pool, obj)) {
    NotifyDestroyed(obj);
    if (ShelveCopy(*pool, obj)) return;
    FreeNow(obj, /*notify=*/false);
    return;
  }
  FreeNow(obj, /*notify=*/true);
}

void EngineWorld::NotifyDestroyed(GameObject* obj) {
  // As a freed tree has it: each object after those below it.
  for (GameObject* k : obj->transform.children()) NotifyDestroyed(k);
  for (auto& c : obj->components_)
    if (c->awoken_) c->OnDestroy();
}

bool EngineWorld::ShelveCopy(Pool& pool, GameObject* root) {
  if (!WalkCopy(pool, root)) return false;  // OnDestroy changed it
  root->transform.SetParent(nullptr);
  // Each object leaves the list as the flush ends, as a freed one does, and goes to the
  // pool then: the root first, the others depth first.
  for (GameObject* o : pool.walk) {
    o->destroyed_ = true;
    unlinked_.push_back({o, byId_.extract(o->id_), &pool});
    ++freed_;
  }
  ++pool.shelved;
  MarkChanged();
  return true;
}

void EngineWorld::FreeNow(GameObject* obj, bool notify) {
  if (!byId_.count(obj->id_)) return;
  if (!obj->transform.children().empty()) {  // a leaf copies nothing
    // The children as they are now, on one stack shared by the recursion (indices: a
    // deeper level may grow it), so freeing a tree allocates nothing.
    const size_t first = freeKids_.size();
    const auto& kids = obj->transform.children();
    freeKids_.insert(freeKids_.end(), kids.begin(), kids.end());
    const size_t end = freeKids_.size();
    for (size_t i = first; i < end; ++i) {
      if (notify) DestroyNow(freeKids_[i]);  // a pooled copy below goes back to its pool
      else FreeNow(freeKids_[i], false);
    }
    freeKids_.resize(first);
  }
  // Its children went first; none may be left pointing at it once it is freed.
  assert(obj->transform.children().empty() && "an object is freed with no children left");
  if (notify)
    for (auto& c : obj->components_)
      if (c->awoken_) c->OnDestroy();
  obj->transform.SetParent(nullptr);
  // No longer found; it leaves the object list as the flush ends (DropFreed), with the
  // others freed in the same flush: one pass over the list, however many go.
  obj->destroyed_ = true;
  unlinked_.push_back({obj, byId_.extract(obj->id_), nullptr});
  ++freed_;
  MarkChanged();
}

void EngineWorld::DropFreed() {
  if (unlinked_.empty()) return;
  // Ids are handed out in creation order, so the list is sorted by them: each freed
  // object is found by halving, then the list closes up once.
  unlinkedAt_.clear();
  for (const Unlinked& u : unlinked_) {
    auto it = std::lower_bound(objects_.begin(), objects_.end(), u.node.key(),
                               [](const std::unique_ptr<GameObject>& p, uint64_t id) { return p->id_ < id; });
    assert(it != objects_.end() && it->get() == u.obj && "a freed object is in the list");
    unlinkedAt_.push_back(size_t(it - objects_.begin()));
  }
  for (size_t i = 0; i < unlinked_.size(); ++i) {
    std::unique_ptr<GameObject> owned = std::move(objects_[unlinkedAt_[i]]);
    // A kept copy goes to its pool, its root first and then the objects below it.
    if (Pool* pool = unlinked_[i].pool) {
      if (owned->pool_ == pool) {
        pool->spare.push_back(std::move(owned));
        --pool->shelved;
      } else {
        pool->spareKids.push_back(std::move(owned));
      }
      pool->nodes.push_back(std::move(unlinked_[i].node));
    }
  }
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  unlinked_.clear();
  MarkChanged();
}

// ---- scenes ----------------------------------------------------------------------------

int EngineWorld::CreateSceneRecord(const std::string& name) {
  SceneRec rec{nextSceneHandle_++, name, nextSceneOrder_++};
  scenes_.push_back(rec);
  MarkChanged();
  return rec.handle;
}

std::vector<GameObject*> EngineWorld::BuildScene(const std::string& name, const Json& doc, int& handle) {
  DetachedTree tree = ObjectBuilder::BuildScene(content_, name, doc);
  handle = CreateSceneRecord(name);
  return Adopt(std::move(tree), nullptr, handle);
}

void EngineWorld::AwakeScene(const std::string& name, const std::vector<GameObject*>& roots) {
  if (beforeSceneAwake) beforeSceneAwake(name, roots);
  for (GameObject* r : roots) AwakeTree(r);
}

namespace {
// A log line must be valid UTF-8 for the trace; a content folder's name may not be. The
// string is quoted and escaped here, with anything else replaced by U+FFFD.
std::string ValidUtf8(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

void EngineWorld::ReportBrokenScene(const std::string& name, const std::string& what) {
  ReportBroken("scene \"" + name + "\" not loaded: " + what);
}

void EngineWorld::ReportBroken(const std::string& text) {
  std::string line = nlohmann::json::parse(ValidUtf8(text)).get<std::string>();
  // One line, whatever the names in it hold.
  std::replace_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
  LogError(line);
}

void EngineWorld::LoadScene(const std::string& name) { requestedScene_ = name; }

std::shared_ptr<AsyncOperation> EngineWorld::LoadSceneAsync(const std::string& name, bool additive) {
  auto op = std::make_shared<AsyncOperation>();
  if (!additive) {
    requestedScene_ = name;
    return op;  // done once the replacing load has happened
  }
  loads_.push_back({name, op, 0, nullptr});
  return op;
}

std::shared_ptr<AsyncOperation> EngineWorld::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  unloads_.push_back({name, op});
  return op;
}

bool EngineWorld::IsSceneLoaded(const std::string& name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](const SceneRec& s) { return s.name == name; });
}

std::vector<std::string> EngineWorld::LoadedSceneNames() const {
  std::vector<std::string> out;
  for (auto& s : scenes_)
    if (s.handle != kPersistentScene) out.push_back(s.name);
  return out;
}

void EngineWorld::BootScene(const std::string& name) {
  requestedScene_ = name;
  booting_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{booting_};
  ChangeScene(/*fatal=*/true);
}

void EngineWorld::ReserveLists() {
  size_t objects = objects_.size(), components = 0;
  for (auto& o : objects_) components += o->components_.size();
  for (auto& p : pools_) {
    objects += p->spare.size() * p->freshObjects.size();
    components += p->spare.size() * p->types.size();
  }
  objects_.reserve(objects);
  ordered_.reserve(objects);
  delayed_.reserve(delayed_.size() + objects - objects_.size());
  destroyStack_.reserve(objects);
  awakeKids_.reserve(objects);
  freeKids_.reserve(objects);
  destroyBatch_.reserve(objects);
  destroyQueue_.reserve(objects);
  destroyIds_.reserve(objects);
  unlinked_.reserve(objects);
  unlinkedAt_.reserve(objects);
  snap_.reserve(components);
  snapAnimators_.reserve(components);
  snapUpdates_.reserve(components);
  snapLateUpdates_.reserve(components);
  pending_.reserve(components);
}

void EngineWorld::EmitSceneEvent(const std::string& name) {
  ReserveLists();
  nlohmann::json fields = sceneTraceFields ? sceneTraceFields() : nlohmann::json::object();
  fields["name"] = name;
  Trace("scene", fields);
  if (onSceneLoaded) onSceneLoaded(name);
}

bool EngineWorld::ApplySceneChange() { return ChangeScene(/*fatal=*/false); }

bool EngineWorld::ChangeScene(bool fatal) {
  if (requestedScene_.empty()) return false;
  std::string name = std::move(requestedScene_);
  requestedScene_.clear();
  // The new scene is read and built before anything is torn down: broken content met
  // during play leaves the running scenes as they were.
  int handle = 0;
  std::vector<GameObject*> roots;
  try {
    roots = BuildScene(name, content_.SceneDoc(name), handle);
  } catch (const ContentError& e) {
    if (fatal) throw;
    ReportBrokenScene(name, e.what());
    ++failedSceneChanges_;
    return false;
  }
  for (auto& o : objects_)
    if (o->scene_ != kPersistentScene && o->scene_ != handle && !o->transform.parent()) Destroy(o.get());
  FlushDestroys();
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                               [&](const SceneRec& s) { return s.handle != kPersistentScene && s.handle != handle; }),
                scenes_.end());
  MarkChanged();
  loads_.clear();
  for (auto& u : unloads_) u.op->isDone = true;
  unloads_.clear();
  AwakeScene(name, roots);
  EmitSceneEvent(name);
  return true;
}

void EngineWorld::StepBackground() {
  // One step of the oldest additive load per frame, so a loading screen sees progress.
  if (!loads_.empty()) {
    PendingLoad& load = loads_.front();
    try {
      switch (load.step) {
        case 0:
          load.doc = &content_.SceneDoc(load.name);
          load.op->progress = 0.3f;
          load.step = 1;
          break;
        case 1:
          // Parse every template the scene names now, so the build step only copies.
          for (auto& obj : (*load.doc)["objects"])
            if (obj.contains("template") && obj["template"].is_string())
              content_.FindTemplate(obj["template"].get<std::string>());
          load.op->progress = 0.6f;
          load.step = 2;
          break;
        default: {
          int handle = 0;
          std::vector<GameObject*> roots = BuildScene(load.name, *load.doc, handle);
          AwakeScene(load.name, roots);
          load.op->progress = 1.f;
          load.op->isDone = true;
          std::string name = load.name;
          loads_.pop_front();
          EmitSceneEvent(name);
          break;
        }
      }
    } catch (const ContentError& e) {
      // The load is dropped and never completes; what is running goes on, and the one
      // waiting for it is told.
      std::string name = load.name;
      load.op->failed = true;
      loads_.pop_front();
      ReportBrokenScene(name, e.what());
    }
  }
  for (auto& u : unloads_) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneRec& s) { return s.name == u.name; });
    if (it == scenes_.end()) {
      u.op->isDone = true;
      continue;
    }
    int handle = it->handle;
    for (auto& o : objects_)
      if (o->scene_ == handle && !o->transform.parent()) Destroy(o.get());
    scenes_.erase(it);
    MarkChanged();
    u.op->progress = 1;
  }
}

// ---- lifecycle -------------------------------------------------------------------------

void EngineWorld::TakeSnapshot() {
  // Unchanged objects give the same list: keep it (a quiet frame walks nothing here).
  if (!snapDirty_) return;
  snap_.clear();
  snapAnimators_.clear();
  snapUpdates_.clear();
  snapLateUpdates_.clear();
  for (GameObject* o : OrderedObjects())
    for (auto& c : o->components_) {
      assert(c->owner_ == o && "a component's owner is the object that holds it");
      auto index = uint32_t(snap_.size());
      if (KindOf(c.get(), c->kind_) == kAnimator) snapAnimators_.push_back(index);
      // Most components (pictures, texts) have no per-frame code: their passes skip them.
      if (c->passes_ & kUpdatePass) snapUpdates_.push_back(index);
      if (c->passes_ & kLateUpdatePass) snapLateUpdates_.push_back(index);
      snap_.push_back({c.get(), o, o->id_});
    }
  snapFreed_ = freed_;
  snapDirty_ = false;
}

void EngineWorld::BeginFrame(const PointerFrame& pointer, float deltaTime) {
  time_.deltaTime = deltaTime;
  clock_ += deltaTime;
  time_.time = float(clock_);
  time_.frameCount++;
  UpdateViewExtent();
  input_.BeginFrame(pointer.held, pointer.position, pointer.touches, pointer.path);
  if (input_.GetMouseButtonDown(0)) HandlePointerPress(pointer.position);
}

void EngineWorld::StartPending() {
  // The components waiting are those left waiting last time, unless one has woken or an
  // object was freed since: only then is every object walked again.
  if (woken_ || freed_ != pendingFreed_) {
    pending_.clear();
    for (auto& o : objects_)
      for (auto& c : o->components_)
        if (!c->started_ && c->awoken_) pending_.push_back(c.get());
    std::sort(pending_.begin(), pending_.end(), [](Component* a, Component* b) { return a->creation_ < b->creation_; });
  }
  woken_ = false;
  pendingFreed_ = freed_;
  for (Component* c : pending_) {
    // A Start may destroy or disable later components: check each right before its turn.
    if (!byId_.count(c->owner_->id_)) continue;
    if (c->started_ || !c->enabled || c->owner_->destroyed_ || !c->owner_->activeInHierarchy()) continue;
    assert(FindById(c->owner_->id_) == c->owner_);
    c->started_ = true;
    c->Start();
  }
  if (freed_ != pendingFreed_) {
    pending_.clear();  // may name freed components: walk again next time
    return;
  }
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](Component* c) { return c->started_; }),
                 pending_.end());
}

void EngineWorld::UpdateAll() {
  // A snapshot: what Update creates waits for the next frame, what it destroys is skipped.
  TakeSnapshot();
  for (size_t k = 0; k < snapUpdates_.size(); ++k) {
    uint32_t i = snapUpdates_[k];
    GameObject* owner = SnapOwner(i);
    if (!owner) continue;
    Component* c = snap_[i].c;
    if (!c->started_ || !c->enabled || owner->destroyed_ || !owner->activeInHierarchy()) continue;
    c->Update();
  }
}

void EngineWorld::AdvanceAnimators() {
  TakeSnapshot();
  for (uint32_t i : snapAnimators_) {
    GameObject* owner = SnapOwner(i);
    if (!owner || owner->destroyed_ || !owner->activeInHierarchy()) continue;
    auto* a = static_cast<Animator*>(snap_[i].c);
    if (a->enabled && a->awoken_) a->Advance(time_.deltaTime);
  }
}

void EngineWorld::LateUpdateAll() {
  TakeSnapshot();
  for (size_t k = 0; k < snapLateUpdates_.size(); ++k) {
    uint32_t i = snapLateUpdates_[k];
    GameObject* owner = SnapOwner(i);
    if (!owner) continue;
    Component* c = snap_[i].c;
    if (!c->started_ || !c->enabled || owner->destroyed_ || !owner->activeInHierarchy()) continue;
    c->LateUpdate();
  }
}

void EngineWorld::FlushDestroys() {
  // Due delayed destroys join the queue; the rest wait (in place: no allocation).
  auto due = std::partition(delayed_.begin(), delayed_.end(),
                            [&](const DelayedDestroy& d) { return float(clock_) + 1e-6f < d.due; });
  for (auto it = due; it != delayed_.end(); ++it)
    if (GameObject* o = FindById(it->id)) Destroy(o);
  delayed_.erase(due, delayed_.end());
  // OnDestroy may destroy more: drain until empty.
  while (!destroyQueue_.empty()) {
    std::swap(destroyBatch_, destroyQueue_);  // both keep their room for the next frame
    destroyQueue_.clear();
    destroyIds_.clear();
    for (GameObject* o : destroyBatch_) destroyIds_.push_back(o->id_);
    for (uint64_t id : destroyIds_)
      if (GameObject* o = FindById(id)) DestroyNow(o);
  }
  DropFreed();
  // Nothing destroyed outlives the flush, and every object left is one the world can find.
  assert(std::none_of(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; }) &&
         "the flush leaves no destroyed object");
  assert(byId_.size() == objects_.size());
  for (auto& u : unloads_)
    if (u.op->progress >= 1) u.op->isDone = true;
  unloads_.erase(std::remove_if(unloads_.begin(), unloads_.end(), [](auto& u) { return u.op->isDone; }),
                 unloads_.end());
}

// ---- facilities ------------------------------------------------------------------------

void EngineWorld::ListTypes() const {
  if (!listedDirty_) return;
  listed_.clear();
  for (GameObject* o : OrderedObjects()) {
    Listed entry{o, nullptr, nullptr};
    for (auto& c : o->components_) {
      Kind kind = KindOf(c.get(), c->kind_);
      if (kind == kCamera && !entry.camera) entry.camera = static_cast<Camera*>(c.get());
      if (kind == kEventSystem && !entry.events) entry.events = static_cast<EventSystem*>(c.get());
    }
    if (entry.camera || entry.events) listed_.push_back(entry);
  }
  listedDirty_ = false;
}

// The newest active object's first camera, if that one is the main camera and enabled.
Camera* EngineWorld::mainCamera() const {
  ListTypes();
  for (auto it = listed_.rbegin(); it != listed_.rend(); ++it) {
    if (!it->camera || it->owner->destroyed_ || !it->owner->activeInHierarchy()) continue;
    if (it->camera->isMain && it->camera->enabled) return it->camera;
  }
  return nullptr;
}

EventSystem* EngineWorld::eventSystem() const {
  ListTypes();
  for (auto it = listed_.rbegin(); it != listed_.rend(); ++it) {
    if (!it->events || it->owner->destroyed_ || !it->owner->activeInHierarchy()) continue;
    return it->events;
  }
  return nullptr;
}

void EngineWorld::HandlePointerPress(Vec2 point) {
  Camera* cam = mainCamera();
  // A copy (a dropdown's handler may create objects), into a kept buffer.
  std::vector<GameObject*>& objs = pressObjects_;
  objs = OrderedObjects();
  GameObject* hit = nullptr;
  // An open dropdown list sits above everything and takes the press.
  for (GameObject* o : objs) {
    auto* dd = o->GetComponent<Dropdown>();
    if (!dd || !dd->expanded) continue;
    int option = o->activeInHierarchy() ? dd->OptionAt(point, cam) : -1;
    dd->expanded = false;
    if (option >= 0) {
      dd->SetValue(option);
      hit = o;
    }
  }
  Selectable* target = nullptr;
  if (!hit) {
    int bestOrder = -(1 << 30);
    for (GameObject* o : objs) {
      if (o->destroyed_ || !o->activeInHierarchy()) continue;
      o->GetComponents(pressSelectables_);
      for (Selectable* s : pressSelectables_) {
        if (!s->enabled || !s->interactable || !s->IsRaycastLocationValid(point, cam)) continue;
        int order = PickOrder(o);
        if (order >= bestOrder) {  // later in the hierarchy draws on top at the same order
          bestOrder = order;
          hit = o;
          target = s;
        }
      }
    }
  }
  for (GameObject* o : objs)
    if (auto* ev = o->GetComponent<EventSystem>()) ev->SetSelectedGameObject(hit);
  if (target) target->OnPointerDown();
}

void EngineWorld::Log(const std::string& line) {
  if (logSink) logSink(line, false);
  if (Tracing()) Trace("log", {{"text", line}});
}

void EngineWorld::LogError(const std::string& line) {
  if (logSink) logSink(line, true);
  if (Tracing()) Trace("log", {{"text", line}});
}

void EngineWorld::Trace(const std::string& event, nlohmann::json fields) {
  if (!traceSink) return;
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = time_.frameCount;
  line["event"] = event;
  for (auto& [k, v] : fields.items()) line[k] = v;
  traceSink(line);
}

}  // namespace orv
