/*
 * Turns parsed scene and template JSON into a tree of objects. Build works depth first: it creates
 * or copies an object, applies its keys, attaches its components, then recurses into its children.
 * Work handed to Defer waits in a queue that Finish runs once the builder's objects exist. Each
 * placed template gets a builder with its own path, roots and queue, so lookups stay inside the
 * copy, while the tree and the Nesting record are shared, so depth and inclusion limits hold
 * across all the copies being built. Fail stamps its errors with the builder's file and current
 * JSON path.
 */
#include "engine/core/object_builder.h"

#include <algorithm>


namespace orv {

namespace {
// Build rejects a key that is not listed here, so a new key needs an entry here, handling in Build
// and a mention in the error text there.
const std::vector<std::string> kObjectKeys = {"name",  "tag",      "active",     "position", "rotation",
                                              "scale", "anchor",   "components", "children", "template"};

// Yields at least one part, which lets ResolveObject read parts[0] unchecked. Empty pieces are
// kept: "a//b" gives "a", "", "b", and the empty one then has to match an object's name.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}
}  // namespace

DetachedTree::~DetachedTree() = default;

std::vector<GameObject*> DetachedTree::objects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_) out.push_back(o.get());
  return out;
}

std::vector<std::string> DetachedTree::CheckAuthoredContent(World& world) {
  std::vector<std::string> found;
  for (auto& o : objects_) {
    // Lent for the questions only: the world holds no record of the object.
    o->world_ = &world;
    for (auto& c : o->components_) {
      std::vector<std::string> problems;
      c->CheckAuthoredContent(problems);
      for (auto& p : problems) found.push_back(o->name + ": " + p);
    }
    o->world_ = nullptr;
  }
  return found;
}

ObjectBuilder::ObjectBuilder(Content& content, std::string file, bool isTemplate, DetachedTree& tree,
                             Nesting& nesting)
    : content_(content), file_(std::move(file)), isTemplate_(isTemplate), tree_(tree), nesting_(nesting) {}

DetachedTree ObjectBuilder::BuildScene(Content& content, const std::string& name, const Json& doc) {
  DetachedTree tree;
  Nesting nesting;
  std::string file = content.Path("scenes/" + name + ".json");
  try {
    ObjectBuilder builder(content, file, /*isTemplate=*/false, tree, nesting);
    builder.PushPath("objects");
    const Json& objs = doc["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
      builder.PushPath(std::to_string(i));
      // Build adds the object to the builder's own roots_, which ResolveObject searches; the
      // tree's roots_ is a separate list and is filled here.
      tree.roots_.push_back(builder.Build(objs[i], nullptr));
      builder.PopPath();
    }
    builder.PopPath();
    // Runs after the last top-level object is built, so a reference may name a root that comes
    // later in the file.
    builder.Finish();
  } catch (const nlohmann::json::exception& e) {
    // JSON exceptions that reach this point carry no path of ours, so just the file name is added.
    // A ContentError passes through unchanged.
    throw ContentError(file + ": " + e.what());
  }
  return tree;
}

DetachedTree ObjectBuilder::BuildTemplate(Content& content, const Template* tmpl) {
  DetachedTree tree;
  Nesting nesting;
  tree.roots_.push_back(BuildCopy(content, tree, nesting, tmpl, nullptr));
  return tree;
}

// The copy is finished before it returns. Its references therefore resolve against the names in
// the template's own file, before the placing object renames the root or adds components and
// children to it.
GameObject* ObjectBuilder::BuildCopy(Content& content, DetachedTree& tree, Nesting& nesting, const Template* tmpl,
                                     GameObject* parent) {
  std::string file = content.Path(tmpl->file);
  ObjectBuilder builder(content, file, /*isTemplate=*/true, tree, nesting);
  nesting.templates.push_back(tmpl);
  // Pops the template on a throw as well as on return, so the list holds just the templates still
  // being built. CheckInclusion depends on that: a leftover entry would make a second, unrelated
  // copy look like an inclusion of itself.
  struct Close {
    std::vector<const Template*>& open;
    ~Close() { open.pop_back(); }
  } close{nesting.templates};
  try {
    GameObject* root = builder.Build(content.TemplateDoc(tmpl), parent);
    builder.Finish();
    return root;
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(file + ": " + e.what());
  }
}

GameObject* ObjectBuilder::NewObject(const std::string& name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(name);
  GameObject* raw = obj.get();
  // The link to the parent is made at creation, so siblings are linked in the order the JSON lists
  // them.
  if (parent) raw->transform.SetParent(parent);
  tree_.objects_.push_back(std::move(obj));
  return raw;
}

// Keys made up of digits are printed as array indices, the rest are joined with dots: "objects",
// "0", "components", "2", "type" becomes objects[0].components[2].type.
std::string ObjectBuilder::JsonPath() const {
  std::string out;
  for (auto& p : path_) {
    bool index = !p.empty() && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (index) {
      out += "[" + p + "]";
    } else {
      if (!out.empty()) out += ".";
      out += p;
    }
  }
  return out;
}

void ObjectBuilder::Fail(const std::string& what) {
  std::string where = JsonPath();
  throw ContentError(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
}

// The path is copied because path_ will have moved on by the time Finish runs the resolver, and a
// failure then should still point at the field that asked.
void ObjectBuilder::Defer(std::function<void()> resolve) { deferred_.push_back({path_, std::move(resolve)}); }

GameObject* ObjectBuilder::Build(const Json& obj, GameObject* parent) {
  if (!obj.is_object()) Fail("expected an object, found " + ShortJson(obj));
  // Objects inside objects, template copies included, are bounded before we recurse.
  if (nesting_.objects >= kMaxObjectDepth)
    Fail("objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
  // Counted after the check, so exactly kMaxObjectDepth levels are allowed. A placed template uses
  // two of them, one for the placing entry and one for the template's root, which the nested
  // builder counts in the same Nesting.
  ++nesting_.objects;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{nesting_.objects};
  GameObject* go = nullptr;
  if (obj.contains("template")) {
    // A template copy placed here; its own references resolve inside the copy.
    PushPath("template");
    const Template* tmpl = ResolveTemplate(obj["template"].is_string() ? obj["template"].get<std::string>() : "");
    // Has to come before BuildCopy, which would otherwise recurse into a template that includes
    // itself. The path still ends in "template" here, so the message points at that key.
    CheckInclusion(tmpl);
    PopPath();
    go = BuildCopy(content_, tree_, nesting_, tmpl, parent);
  } else {
    if (!obj.contains("name") || !obj["name"].is_string()) {
      PushPath("name");
      Fail("every object needs a name");
    }
    go = NewObject(obj["name"].get<std::string>(), parent);
  }
  // A template's root is its first object even when the copy is built under a parent:
  // the template's own references start from it.
  if (!parent || (isTemplate_ && roots_.empty())) roots_.push_back(go);
  // For a template copy the name is optional and renames the copy's root; without it the root
  // keeps the name from the template's file.
  if (obj.contains("name")) go->name = obj["name"].get<std::string>();
  // Only the keys present are applied, so on a template copy an absent key leaves the template's
  // value in place. Name, template, components and children are merely checked for spelling here
  // and handled outside the loop.
  for (auto& [key, value] : obj.items()) {
    PushPath(key);
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
      Fail("unknown object key (expected one of name, tag, active, position, rotation, scale, anchor, "
           "components, children, template)");
    if (key == "tag") FieldCodec<std::string>::Read(value, go->tag, *this);
    if (key == "active") {
      bool active = true;
      FieldCodec<bool>::Read(value, active, *this);
      go->SetActive(active);
    }
    if (key == "position") FieldCodec<Vec3>::Read(value, go->transform.localPosition, *this);
    if (key == "anchor") FieldCodec<Vec2>::Read(value, go->transform.anchor, *this);
    if (key == "rotation") {
      // A single number is a turn about z: 90 gives {0, 0, 90}.
      if (value.is_number()) go->transform.localEulerAngles = {0, 0, value.get<float>()};
      else FieldCodec<Vec3>::Read(value, go->transform.localEulerAngles, *this);
    }
    if (key == "scale") {
      if (value.is_number()) {
        float s = value.get<float>();
        // A single number scales x and y alone: 2 gives {2, 2, 1}.
        go->transform.localScale = {s, s, 1};
      } else {
        Vec3 s{1, 1, 1};
        FieldCodec<Vec3>::Read(value, s, *this);
        // Two numbers leave depth unscaled: [2, 3] ends as {2, 3, 1}.
        if (value.size() == 2) s.z = 1;
        go->transform.localScale = s;
      }
    }
    PopPath();
  }
  // On a template copy these components are added to those the template already attached; they do
  // not replace them.
  if (obj.contains("components")) {
    PushPath("components");
    const Json& comps = obj["components"];
    if (!comps.is_array()) Fail("expected an array of components");
    for (size_t i = 0; i < comps.size(); ++i) {
      PushPath(std::to_string(i));
      const Json& c = comps[i];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) Fail("a component needs a \"type\"");
      std::string typeName = c["type"].get<std::string>();
      const ComponentType* type = ComponentRegistry::Get().Find(typeName);
      if (!type) Fail("unknown component type \"" + typeName + "\"");
      std::unique_ptr<Component> comp = type->make();
      Component* raw = comp.get();
      // Attached before its fields are read, so the component already belongs to its object when
      // ReadFields runs. Ownership moves here, and raw is what remains for the tree's list and for
      // ReadFields.
      go->Attach(std::move(comp), type->passes);
      tree_.components_.push_back(raw);
      ReadFields(raw, type->fields, c, *this, {"type"});
      PopPath();
    }
    PopPath();
  }
  if (obj.contains("children")) {
    PushPath("children");
    const Json& kids = obj["children"];
    if (!kids.is_array()) Fail("expected an array of objects");
    for (size_t i = 0; i < kids.size(); ++i) {
      PushPath(std::to_string(i));
      Build(kids[i], go);
      PopPath();
    }
    PopPath();
  }
  return go;
}

namespace {
std::string FileName(const Template* t) { return t->name + ".json"; }
}  // namespace

// Both limits are tested against the templates still open, so the same template may be placed many
// times side by side. With Menu, A and B open, placing A reports A.json → B.json → A.json and
// leaves Menu out; a chain that is merely too deep is printed from the outermost template.
void ObjectBuilder::CheckInclusion(const Template* tmpl) {
  const std::vector<const Template*>& open = nesting_.templates;
  auto again = std::find(open.begin(), open.end(), tmpl);
  if (again == open.end() && open.size() < size_t(kMaxTemplateDepth)) return;
  // The chain of files that leads here, from the first copy of the repeated one.
  std::string chain;
  for (auto it = again == open.end() ? open.begin() : again; it != open.end(); ++it)
    chain += FileName(*it) + " \u2192 ";
  chain += FileName(tmpl);
  if (again != open.end()) Fail("template \"" + tmpl->name + "\" includes itself: " + chain);
  Fail("templates placed inside each other more than " + std::to_string(kMaxTemplateDepth) + " deep: " + chain);
}

void ObjectBuilder::Finish() {
  // A resolver may Defer again (nested records); run until none is left.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    auto saved = path_;
    path_ = deferred_[i].path;
    // Moved out before the call, since growth of deferred_ during it would relocate the function
    // being run.
    auto fn = std::move(deferred_[i].resolve);
    fn();
    path_ = saved;
  }
  deferred_.clear();
}

// In a template the path starts below the root, so "Panel/Title" is a child of the root's child
// Panel, and "" or "." is the root itself. In a scene the first part names a top-level object.
// Where siblings share a name, the first one wins.
GameObject* ObjectBuilder::ResolveObject(const std::string& path) {
  std::vector<std::string> parts = SplitPath(path);
  GameObject* cur = nullptr;
  size_t first = 0;
  if (isTemplate_) {
    cur = roots_.empty() ? nullptr : roots_.front();
    if (path.empty() || path == ".") return cur;
  } else {
    for (GameObject* r : roots_)
      if (r->name == parts[0]) {
        cur = r;
        break;
      }
    first = 1;
    if (!cur) Fail("no object \"" + parts[0] + "\" at the top of the scene (reference \"" + path + "\")");
  }
  for (size_t i = first; i < parts.size(); ++i) {
    GameObject* next = nullptr;
    for (GameObject* child : cur->transform.children())
      if (child->name == parts[i]) {
        next = child;
        break;
      }
    if (!next) Fail("no object \"" + parts[i] + "\" under \"" + cur->name + "\" (reference \"" + path + "\")");
    cur = next;
  }
  return cur;
}

// Content errors raised while loading an asset know nothing of who asked for it. Rethrowing
// through Fail puts this builder's file and JSON path in front of the original message.
template <class F>
auto ObjectBuilder::Wrap(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const ContentError& e) {
    Fail(e.what());
  } catch (const nlohmann::json::exception& e) {
    Fail(e.what());  // a value of the wrong kind deep in an animation or sound file
  }
  __builtin_unreachable();
}

const Template* ObjectBuilder::ResolveTemplate(const std::string& name) {
  // Tested before the lookup, so a name with a folder in it gets this message and not a plain "no
  // template".
  if (!name.empty() && !Content::IsPlainName(name))
    Fail("template \"" + name + "\" is not a file name in templates/ (no folders, no leading dot)");
  const Template* t = Wrap([&] { return content_.FindTemplate(name); });
  if (!t) Fail("no template \"" + name + "\" (expected " + content_.Path("templates/" + name + ".json") + ")");
  return t;
}

const AudioClip* ObjectBuilder::ResolveAudioClip(const std::string& name) {
  return Wrap([&] { return content_.Sound(name); });
}
const AnimationClip* ObjectBuilder::ResolveAnimationClip(const std::string& name) {
  return Wrap([&] { return content_.Clip(name); });
}
const AnimatorController* ObjectBuilder::ResolveController(const std::string& name) {
  return Wrap([&] { return content_.Controller(name); });
}
const FontAsset* ObjectBuilder::ResolveFont(const std::string& name) {
  return Wrap([&] { return content_.Font(name); });
}
void ObjectBuilder::CheckSprite(const std::string& path) {
  if (std::string problem = content_.SpriteProblem(path); !problem.empty()) Fail(problem);
}

}  // namespace orv
