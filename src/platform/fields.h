#pragma once
// Editor fields: each component declares its fields once, in a static DeclareFields,
// and the content loader fills them from JSON by name.
//
//   static void DeclareFields(Fields<StartUp>& f) {
//     f.Add("DebugMode", &StartUp::DebugMode).Add("PublicV", &StartUp::PublicV);
//   }
//
// Field kinds: numbers, bool, string, Vec2, Vec3, Color, enums (as int), template and
// asset names, object references {"ref": "path/in/scene"}, component references (the
// component of that type on the referenced object), vectors of these, and records that
// declare fields of their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"

namespace orv {

using Json = nlohmann::json;

// What a field reader may ask of the loader. Fail() ends the load with a message that
// names the file and JSON path.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  [[noreturn]] virtual void Fail(const std::string& what) = 0;
  virtual void PushPath(const std::string& key) = 0;
  virtual void PopPath() = 0;
  // Runs after every object of the scene or template copy exists.
  virtual void Defer(std::function<void()> resolve) = 0;
  virtual GameObject* ResolveObject(const std::string& path) = 0;  // fails when missing
  virtual const Template* ResolveTemplate(const std::string& name) = 0;
  virtual const AudioClip* ResolveAudioClip(const std::string& name) = 0;
  virtual const AnimationClip* ResolveAnimationClip(const std::string& name) = 0;
  virtual const AnimatorController* ResolveController(const std::string& name) = 0;
  virtual const FontAsset* ResolveFont(const std::string& name) = 0;
  virtual void CheckSprite(const std::string& path) = 0;
};

template <class T, class = void>
struct HasDeclareFields : std::false_type {};

template <class C>
class Fields;

struct FieldInfo {
  std::string name;
  std::function<void(void* target, const Json& value, LoadContext& ctx)> read;
};

template <class T, class Enable = void>
struct FieldCodec;

// A value as a message shows it: at most about 40 characters, never cut inside a
// character, and never walking deeper than a few levels (content may nest a value
// thousands of levels deep).
std::string ShortJson(const Json& v);

namespace detail {
[[noreturn]] inline void Expected(LoadContext& ctx, const char* what, const Json& got) {
  ctx.Fail(std::string("expected ") + what + ", found " + ShortJson(got));
  __builtin_unreachable();
}
float ReadFloat(const Json& v, LoadContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<int> {
  static void Read(const Json& v, int& out, LoadContext& ctx) {
    if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX ||
        (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT32_MAX)))
      detail::Expected(ctx, "an integer", v);
    out = v.get<int>();
  }
};
template <>
struct FieldCodec<float> {
  static void Read(const Json& v, float& out, LoadContext& ctx) { out = detail::ReadFloat(v, ctx); }
};
template <>
struct FieldCodec<bool> {
  static void Read(const Json& v, bool& out, LoadContext& ctx) {
    if (!v.is_boolean()) detail::Expected(ctx, "true or false", v);
    out = v.get<bool>();
  }
};
template <>
struct FieldCodec<std::string> {
  static void Read(const Json& v, std::string& out, LoadContext& ctx) {
    if (!v.is_string()) detail::Expected(ctx, "a string", v);
    out = v.get<std::string>();
  }
};
// The values an enum field takes from content, first..last. Every enum read as a field
// declares its range next to the enum, so no value outside it reaches a switch:
//   template <> struct EnumRange<TextAlign> { static constexpr int first = 0, last = 2; };
template <class E>
struct EnumRange;

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(requires { EnumRange<E>::first + EnumRange<E>::last; },
                "an enum read from content declares its EnumRange next to the enum");
  static void Read(const Json& v, E& out, LoadContext& ctx) {
    constexpr int first = EnumRange<E>::first, last = EnumRange<E>::last;
    if (!v.is_number_integer() || v.get<int64_t>() < first || v.get<int64_t>() > last) {
      std::string range = "an integer " + std::to_string(first) + ".." + std::to_string(last);
      detail::Expected(ctx, range.c_str(), v);
    }
    out = static_cast<E>(v.get<int>());
  }
};
template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& v, Vec2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& v, Vec3& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Color> {
  static void Read(const Json& v, Color& out, LoadContext& ctx);
};
template <>
struct FieldCodec<const Template*> {
  static void Read(const Json& v, const Template*& out, LoadContext& ctx) {
    if (!v.is_string()) detail::Expected(ctx, "a template name", v);
    out = ctx.ResolveTemplate(v.get<std::string>());
  }
};
template <>
struct FieldCodec<const AudioClip*> {
  static void Read(const Json& v, const AudioClip*& out, LoadContext& ctx) {
    if (v.is_null()) { out = nullptr; return; }
    if (!v.is_string()) detail::Expected(ctx, "a sound name", v);
    out = ctx.ResolveAudioClip(v.get<std::string>());
  }
};
template <>
struct FieldCodec<const AnimationClip*> {
  static void Read(const Json& v, const AnimationClip*& out, LoadContext& ctx) {
    if (!v.is_string()) detail::Expected(ctx, "an animation clip name", v);
    out = ctx.ResolveAnimationClip(v.get<std::string>());
  }
};
template <>
struct FieldCodec<const AnimatorController*> {
  static void Read(const Json& v, const AnimatorController*& out, LoadContext& ctx) {
    if (!v.is_string()) detail::Expected(ctx, "an animator controller name", v);
    out = ctx.ResolveController(v.get<std::string>());
  }
};
template <>
struct FieldCodec<const FontAsset*> {
  static void Read(const Json& v, const FontAsset*& out, LoadContext& ctx) {
    if (!v.is_string()) detail::Expected(ctx, "a font name", v);
    out = ctx.ResolveFont(v.get<std::string>());
  }
};

namespace detail {
inline std::string RefPath(const Json& v, LoadContext& ctx) {
  if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string())
    Expected(ctx, "an object reference {\"ref\": \"path\"}", v);
  return v["ref"].get<std::string>();
}
}  // namespace detail

template <>
struct FieldCodec<GameObject*> {
  static void Read(const Json& v, GameObject*& out, LoadContext& ctx) {
    if (v.is_null()) { out = nullptr; return; }
    std::string path = detail::RefPath(v, ctx);
    GameObject** slot = &out;
    ctx.Defer([slot, path, &ctx] { *slot = ctx.ResolveObject(path); });
  }
};

// A pointer to a component: the component of that type on the referenced object.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const Json& v, T*& out, LoadContext& ctx) {
    if (v.is_null()) { out = nullptr; return; }
    std::string path = detail::RefPath(v, ctx);
    T** slot = &out;
    ctx.Defer([slot, path, &ctx] {
      GameObject* obj = ctx.ResolveObject(path);
      *slot = obj->GetComponent<T>();
      if (!*slot) ctx.Fail("object \"" + path + "\" has no component of the expected type");
    });
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& v, std::vector<T>& out, LoadContext& ctx) {
    if (!v.is_array()) detail::Expected(ctx, "an array", v);
    out.clear();
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      ctx.PushPath(std::to_string(i));
      FieldCodec<T>::Read(v[i], out[i], ctx);
      ctx.PopPath();
    }
  }
};

template <class C>
class Fields {
 public:
  template <class M, class B>
  Fields& Add(const char* name, M B::*member) {
    static_assert(std::is_base_of_v<B, C>, "the field must belong to the component or its base");
    infos_.push_back({name, [member](void* target, const Json& value, LoadContext& ctx) {
                        FieldCodec<M>::Read(value, static_cast<C*>(target)->*member, ctx);
                      }});
    return *this;
  }
  std::vector<FieldInfo>& infos() { return infos_; }

 private:
  std::vector<FieldInfo> infos_;
};

// Reads a JSON object into the declared fields; unknown keys are content errors.
void ReadFields(void* target, const std::vector<FieldInfo>& fields, const Json& obj,
                LoadContext& ctx, const std::vector<std::string>& reservedKeys = {});

template <class S>
std::vector<FieldInfo> FieldsOf() {
  Fields<S> f;
  S::DeclareFields(f);
  return std::move(f.infos());
}

// A record (plain struct) that declares its fields.
template <class S>
struct FieldCodec<S, std::void_t<decltype(&S::DeclareFields)>> {
  static void Read(const Json& v, S& out, LoadContext& ctx) {
    if (!v.is_object()) detail::Expected(ctx, "an object", v);
    static const std::vector<FieldInfo> fields = FieldsOf<S>();
    ReadFields(&out, fields, v, ctx);
  }
};

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> make;
  uint8_t passes = kEveryPass;  // ComponentPasses of the type
  std::vector<FieldInfo> fields;
  // For types whose whole state is their plain fields (kPoolable, no references to
  // other objects): copies a freshly built component over a used one (or has the type's
  // ResetTo do it), so the world can hand out a destroyed object again as if it were
  // new. Empty for other types.
  std::function<void(Component& to, const Component& from)> reset;
  // For such types with a PrepareCopy(): readies a copy the world makes ahead of play
  // (room for what its first use fills in). Empty for other types.
  std::function<void(Component& copy)> prepare;
};

template <class T>
void SetPoolReset(ComponentType& type) {
  if constexpr (requires { T::kPoolable; })
    if constexpr (T::kPoolable)
    {
      if constexpr (requires(T& t, const T& fresh) { t.ResetTo(fresh); })
        type.reset = [](Component& to, const Component& from) { static_cast<T&>(to).ResetTo(static_cast<const T&>(from)); };
      else
        type.reset = [](Component& to, const Component& from) { static_cast<T&>(to) = static_cast<const T&>(from); };
      if constexpr (requires(T& t) { t.PrepareCopy(); })
        type.prepare = [](Component& copy) { static_cast<T&>(copy).PrepareCopy(); };
    }
}

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();
  void Add(ComponentType type);
  const ComponentType* Find(const std::string& name) const;
  std::vector<std::string> Names() const;
  // Scenes the code loads by name (routing), which every content must provide;
  // --check-content holds the content to them.
  void RequireScene(const std::string& name);
  const std::vector<std::string>& requiredScenes() const { return requiredScenes_; }

 private:
  std::vector<ComponentType> types_;
  std::vector<std::string> requiredScenes_;
};

// Registers a component type under its class name. Components without editor fields
// need no DeclareFields.
template <class T>
void RegisterComponent(const std::string& name) {
  ComponentType type;
  type.name = name;
  type.make = [] { return std::make_unique<T>(); };
  type.passes = ComponentPasses<T>();
  if constexpr (requires(Fields<T>& f) { T::DeclareFields(f); }) type.fields = FieldsOf<T>();
  SetPoolReset<T>(type);
  ComponentRegistry::Get().Add(std::move(type));
}

}  // namespace orv
