/*
 * Turns JSON values into component fields and describes bad values briefly for error messages.
 * ReadFields walks an object's keys, matches each to a FieldInfo and calls its read function; the
 * FieldCodec readers here handle vectors and colours through ReadFloats and ReadFloat. The
 * LoadContext passed along carries the path of the key being read. The registry at the end keeps
 * component types by name, one entry for each.
 */
#include "platform/fields.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/utf8.h"

namespace orv {

namespace {
constexpr size_t kShortJsonChars = 40;

// The longest prefix of `s` of at most `n` bytes that does not end inside a character.
size_t Utf8Prefix(const std::string& s, size_t n) {
  if (n >= s.size()) return s.size();
  size_t end = 0;
  // `end` trails `next` by one character, so it stops at the last boundary not past `n`: with n =
  // 40 and a three-byte character starting at 39, `next` jumps to 42 and 39 is returned.
  for (size_t next = 0; next <= n; next += DecodeUtf8(s, next).size) end = next;
  return end;
}

// A string quoted and escaped, cut to the limit first; parsed strings are valid UTF-8,
// anything else is replaced rather than thrown on.
void AppendString(const std::string& s, std::string& out) {
  bool cut = s.size() > kShortJsonChars;
  out += Json(cut ? s.substr(0, Utf8Prefix(s, kShortJsonChars)) : s).dump(-1, ' ', false, Json::error_handler_t::replace);
  if (cut) out += "...";
}

// Appends `v` to `out`, stopping once `out` is longer than the limit; containers are
// opened at most three levels down.
void AppendShort(const Json& v, std::string& out, int depth) {
  // The limit is soft: a piece begun below it is finished, so `out` can overshoot and ShortJson
  // does the final cut.
  if (out.size() > kShortJsonChars) return;
  if (v.is_array() || v.is_object()) {
    bool array = v.is_array();
    out += array ? '[' : '{';
    // The outermost container has depth 0, so [[[[1]]]] comes out as [[[[...]]]]; an empty
    // container still prints as itself.
    if (depth >= 3 && !v.empty()) {
      out += "...";
    } else {
      bool first = true;
      auto it = v.begin();
      for (; it != v.end() && out.size() <= kShortJsonChars; ++it) {
        if (!first) out += ", ";
        first = false;
        if (!array) {
          AppendString(it.key(), out);
          out += ": ";
        }
        AppendShort(*it, out, depth + 1);
      }
      if (it != v.end()) out += ", ...";
    }
    out += array ? ']' : '}';
    return;
  }
  if (v.is_string()) AppendString(v.get_ref<const std::string&>(), out);
  else out += v.dump();
}

}  // namespace

std::string ShortJson(const Json& v) {
  std::string out;
  AppendShort(v, out, 0);
  // The 3 is the length of the dots: cutting text of 41 to 43 bytes could drop content without
  // making it shorter. The result is at most 43 bytes.
  if (out.size() > kShortJsonChars + 3) out = out.substr(0, Utf8Prefix(out, kShortJsonChars)) + "...";
  return out;
}

namespace detail {
float ReadFloat(const Json& v, LoadContext& ctx) {
  // The range is tested as a double, before narrowing, because converting a value such as 1e39 to
  // float is undefined. The negated comparison also catches NaN, which fails every comparison.
  if (!v.is_number() || !(std::fabs(v.get<double>()) <= double(FLT_MAX))) Expected(ctx, "a number", v);
  return v.get<float>();
}
}  // namespace detail

namespace {
// `out` needs room for maxCount floats. Entries the array leaves out keep the caller's defaults,
// so [1, 2] read as a Vec3 gets z = 0 and a colour of three numbers gets alpha 1.
void ReadFloats(const Json& v, float* out, size_t minCount, size_t maxCount, LoadContext& ctx,
                const char* what) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) detail::Expected(ctx, what, v);
  for (size_t i = 0; i < v.size(); ++i) out[i] = detail::ReadFloat(v[i], ctx);
}
}  // namespace

void FieldCodec<Vec2>::Read(const Json& v, Vec2& out, LoadContext& ctx) {
  float f[2] = {0, 0};
  ReadFloats(v, f, 2, 2, ctx, "[x, y]");
  out = {f[0], f[1]};
}

void FieldCodec<Vec3>::Read(const Json& v, Vec3& out, LoadContext& ctx) {
  float f[3] = {0, 0, 0};
  ReadFloats(v, f, 2, 3, ctx, "[x, y] or [x, y, z]");
  out = {f[0], f[1], f[2]};
}

void FieldCodec<Color>::Read(const Json& v, Color& out, LoadContext& ctx) {
  if (v.is_string()) {
    // "#rrggbb" or "#rrggbbaa", as art tools write them.
    std::string s = v.get<std::string>();
    auto hex = [&](size_t at) {
      return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.f;
    };
    // This check must come before hex() runs, since std::stoi throws on text that is not a number
    // and accepts signs. "#ff8000" gives 1, 128/255 (about 0.5), 0 and alpha 1.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok) detail::Expected(ctx, "a colour \"#rrggbb\" or \"#rrggbbaa\"", v);
    out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
    return;
  }
  float f[4] = {1, 1, 1, 1};
  ReadFloats(v, f, 3, 4, ctx, "[r, g, b] or [r, g, b, a] (0..1) or \"#rrggbb\"");
  out = {f[0], f[1], f[2], f[3]};
}

// The JSON drives the loop, so a field it doesn't mention keeps the value `target` already has.
// `target` must be the type that the read functions in `fields` were made for.
void ReadFields(void* target, const std::vector<FieldInfo>& fields, const Json& obj,
                LoadContext& ctx, const std::vector<std::string>& reservedKeys) {
  for (auto item = obj.begin(); item != obj.end(); ++item) {
    const std::string& key = item.key();
    const Json& value = item.value();
    if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end()) continue;
    auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == key; });
    ctx.PushPath(key);
    // The key is pushed first so that the failure's path includes it. Fail must not return here,
    // because the next step dereferences `it`.
    if (it == fields.end()) ctx.Fail("no field named \"" + key + "\"");
    it->read(target, value, ctx);
    ctx.PopPath();
  }
}

ComponentRegistry& ComponentRegistry::Get() {
  // Built on the first call, so static initialisers in other source files can register types
  // whatever order they run in.
  static ComponentRegistry registry;
  return registry;
}

// A type registered again replaces the old one in place, so pointers from Find keep their address
// but see the new contents.
void ComponentRegistry::Add(ComponentType type) {
  auto it = std::find_if(types_.begin(), types_.end(), [&](const ComponentType& t) { return t.name == type.name; });
  if (it != types_.end()) {
    *it = std::move(type);  // registering twice (tests) keeps one entry
    return;
  }
  types_.push_back(std::move(type));
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  for (auto& t : types_)
    if (t.name == name) return &t;
  return nullptr;
}

void ComponentRegistry::RequireScene(const std::string& name) {
  if (std::find(requiredScenes_.begin(), requiredScenes_.end(), name) == requiredScenes_.end())
    requiredScenes_.push_back(name);
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& t : types_) out.push_back(t.name);
  return out;
}

}  // namespace orv
