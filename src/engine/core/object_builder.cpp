#include "engine/core/object_builder.h"

#include <algorithm>

#include "engine/core/engine_world.h"

namespace orv {

namespace {
const std::vector<std::string> kObjectKeys = {"name",  "tag",      "active",     "position", "rotation",
                                              "scale", "anchor",   "components", "children", "template"};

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

ObjectBuilder::ObjectBuilder(EngineWorld& world, Content& content, std::string file, int scene,
                             bool isTemplate)
    : world_(world), content_(content), file_(std::move(file)), scene_(scene), isTemplate_(isTemplate) {}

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

void ObjectBuilder::Defer(std::function<void()> resolve) { deferred_.push_back({path_, std::move(resolve)}); }

GameObject* ObjectBuilder::Build(const Json& obj, GameObject* parent) {
  if (!obj.is_object()) Fail("expected an object, found " + ShortJson(obj));
  // Objects inside objects, template copies included, are bounded before we recurse.
  EngineWorld::BuildNesting& nesting = world_.buildNesting();
  if (nesting.objects >= kMaxObjectDepth)
    Fail("objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
  ++nesting.objects;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{nesting.objects};
  GameObject* go = nullptr;
  if (obj.contains("template")) {
    // A template copy placed here; its own references resolve inside the copy.
    PushPath("template");
    const Template* tmpl = ResolveTemplate(obj["template"].is_string() ? obj["template"].get<std::string>() : "");
    CheckInclusion(tmpl);
    PopPath();
    go = world_.BuildTemplateForBuilder(tmpl, parent, scene_);
  } else {
    if (!obj.contains("name") || !obj["name"].is_string()) {
      PushPath("name");
      Fail("every object needs a name");
    }
    go = world_.NewObjectForBuilder(obj["name"].get<std::string>(), parent, scene_);
  }
  // A template's root is its first object even when the copy is built under a parent:
  // the template's own references start from it.
  if (!parent || (isTemplate_ && roots_.empty())) roots_.push_back(go);
  if (obj.contains("name")) go->name = obj["name"].get<std::string>();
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
      if (value.is_number()) go->transform.localEulerAngles = {0, 0, value.get<float>()};
      else FieldCodec<Vec3>::Read(value, go->transform.localEulerAngles, *this);
    }
    if (key == "scale") {
      if (value.is_number()) {
        float s = value.get<float>();
        go->transform.localScale = {s, s, 1};
      } else {
        Vec3 s{1, 1, 1};
        FieldCodec<Vec3>::Read(value, s, *this);
        if (value.size() == 2) s.z = 1;
        go->transform.localScale = s;
      }
    }
    PopPath();
  }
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
      go->Attach(std::move(comp));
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

void ObjectBuilder::CheckInclusion(const Template* tmpl) {
  const std::vector<const Template*>& open = world_.buildNesting().templates;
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
    auto fn = std::move(deferred_[i].resolve);
    fn();
    path_ = saved;
  }
  deferred_.clear();
}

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
