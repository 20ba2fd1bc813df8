#include "engine/core/clip_reader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "engine/core/content.h"

namespace orv {
namespace {

using Ease = AnimationTrack::Ease;

// A JSON number as the document reader keeps it: a token without fraction or exponent is
// an integer (unsigned when it has no sign), anything else a double.
struct Number {
  enum class Kind { Unsigned, Signed, Float } kind = Kind::Unsigned;
  uint64_t u = 0;
  int64_t i = 0;
  double d = 0;
  double AsDouble() const { return kind == Kind::Unsigned ? double(u) : kind == Kind::Signed ? double(i) : d; }
  float AsFloat() const { return kind == Kind::Unsigned ? float(u) : kind == Kind::Signed ? float(i) : float(d); }
  // What the loader takes as a float: a number within float range.
  bool Finite() const { return std::fabs(AsDouble()) <= double(FLT_MAX); }
};

// Nesting the plain shape never needs; deeper documents go to the document reader,
// which applies the real limit.
constexpr int kPlainDepth = 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Cursor {
 public:
  explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // Where the next value starts, to read it again from there.
  std::string_view Rest() {
    Space();
    return std::string_view(p_, size_t(end_ - p_));
  }

  bool AtEnd() const { return p_ == end_; }

  // Whitespace and comments, where JSON allows whitespace.
  bool Space() {
    for (;;) {
      while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
      if (p_ == end_ || *p_ != '/') return true;
      if (end_ - p_ < 2) return false;
      if (p_[1] == '/') {
        p_ += 2;
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r') {
          if (*p_ == '\0') return false;
          ++p_;
        }
      } else if (p_[1] == '*') {
        p_ += 2;
        for (;;) {
          if (p_ == end_ || *p_ == '\0') return false;
          if (*p_ == '*' && end_ - p_ >= 2 && p_[1] == '/') break;
          ++p_;
        }
        p_ += 2;
      } else {
        return false;
      }
    }
  }

  // The next character after any space, without taking it (0 at the end).
  char Peek() {
    if (!Space() || p_ == end_) return 0;
    return *p_;
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++p_;
    return true;
  }

  bool String(std::string_view& out) {
    if (Peek() != '"') return false;
    const char* start = ++p_;
    while (p_ < end_ && *p_ != '"') {
      auto c = static_cast<unsigned char>(*p_);
      if (c < 0x20 || c >= 0x7f || c == '\\') return false;
      ++p_;
    }
    if (p_ == end_) return false;
    out = std::string_view(start, size_t(p_ - start));
    ++p_;
    return true;
  }

  bool Literal(std::string_view word) {
    if (size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool Bool(bool& out) {
    char c = Peek();
    if (c == 't' && Literal("true")) return out = true, true;
    if (c == 'f' && Literal("false")) return out = false, true;
    return false;
  }

  bool Num(Number& out) {
    char c = Peek();
    if (c != '-' && !IsDigit(c)) return false;
    const char* start = p_;
    bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (IsDigit(*p_)) {
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    } else {
      return false;
    }
    bool integer = true;
    if (p_ < end_ && *p_ == '.') {
      integer = false;
      ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !IsDigit(*p_)) return false;
      while (p_ < end_ && IsDigit(*p_)) ++p_;
    }
    std::from_chars_result r{};
    if (integer) {
      // Long integers, which the document reader may turn into doubles, are left to it.
      if (p_ - start > 18) return false;
      if (negative) {
        out.kind = Number::Kind::Signed;
        r = std::from_chars(start, p_, out.i);
      } else {
        out.kind = Number::Kind::Unsigned;
        r = std::from_chars(start, p_, out.u);
      }
    } else {
      out.kind = Number::Kind::Float;
      if (ExactDecimal(start, p_, out.d)) return true;
#ifdef __cpp_lib_to_chars
      r = std::from_chars(start, p_, out.d);
      if (r.ec == std::errc() && !std::isfinite(out.d)) return false;
#else
      return false;  // a library without a float from_chars (the browser's) leaves it to the document
#endif
    }
    return r.ec == std::errc() && r.ptr == p_;
  }

  // A decimal whose digits make an integer below 2^53 and whose power of ten is at most
  // 22 either way: both are exact doubles, so one multiplication or division rounds the
  // value as a full conversion would (the keys' 0.25 and -480.5 are all like this).
  static bool ExactDecimal(const char* p, const char* end, double& out) {
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    bool negative = *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0, scale = 0;
    bool fraction = false;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
      if (*p == '.') {
        fraction = true;
        continue;
      }
      if (++count > 18) return false;
      digits = digits * 10 + uint64_t(*p - '0');
      if (fraction) --scale;
    }
    if (p < end) {  // the exponent
      ++p;
      bool down = *p == '-';
      if (*p == '+' || *p == '-') ++p;
      int e = 0;
      for (; p < end; ++p) {
        if (e > 100) return false;
        e = e * 10 + (*p - '0');
      }
      scale += down ? -e : e;
    }
    if (digits > (uint64_t(1) << 53) || scale < -22 || scale > 22) return false;
    double v = double(digits);
    v = scale < 0 ? v / kTens[-scale] : v * kTens[scale];
    out = negative ? -v : v;
    return true;
  }

  // Any JSON value, checked and passed over; `depth` is how deep a container it opens
  // would be, the document counting 1.
  bool Skip(int depth) {
    char c = Peek();
    if (c == '{' || c == '[') {
      if (depth >= kPlainDepth) return false;
      char close = c == '{' ? '}' : ']';
      ++p_;
      if (Take(close)) return true;
      do {
        if (c == '{') {
          std::string_view key;
          if (!String(key) || !Take(':')) return false;
        }
        if (!Skip(depth + 1)) return false;
      } while (Take(','));
      return Take(close);
    }
    if (c == '"') {
      std::string_view s;
      return String(s);
    }
    if (c == 't') return Literal("true");
    if (c == 'f') return Literal("false");
    if (c == 'n') return Literal("null");
    Number n;
    return Num(n);
  }

  // Calls `member(key)` for each member of an object; `member` reads the value.
  template <typename Member>
  bool Object(Member member) {
    if (!Take('{')) return false;
    if (Take('}')) return true;
    do {
      std::string_view key;
      if (!String(key) || !Take(':') || !member(key)) return false;
    } while (Take(','));
    return Take('}');
  }

  // Calls `element(index)` for each element of an array; `element` reads the value.
  template <typename Element>
  bool Array(Element element) {
    if (!Take('[')) return false;
    if (Take(']')) return true;
    size_t index = 0;
    do {
      if (!element(index++)) return false;
    } while (Take(','));
    return Take(']');
  }

 private:
  const char* p_;
  const char* end_;
};

// A member seen for the first time; a repeated one (the document keeps the last) is left
// to the document reader.
bool First(bool& seen) {
  if (seen) return false;
  seen = true;
  return true;
}

bool Float(Cursor& in, float& out) {
  Number n;
  if (!in.Num(n) || !n.Finite()) return false;
  out = n.AsFloat();
  return true;
}

enum class Kind { Number, Active, Sprite };

bool PropertyKind(std::string_view property, Kind& kind) {
  static constexpr std::string_view kNumbers[] = {"position.x", "position.y", "scale.x", "scale.y", "scale.xy",
                                                  "rotation",   "alpha",      "color.r", "color.g", "color.b"};
  kind = Kind::Number;
  for (std::string_view p : kNumbers)
    if (p == property) return true;
  if (property == "active") return kind = Kind::Active, true;
  if (property == "sprite") return kind = Kind::Sprite, true;
  return false;
}

bool EaseNamed(std::string_view name, Ease& ease) {
  static constexpr std::pair<std::string_view, Ease> kNames[] = {{"linear", Ease::Linear}, {"step", Ease::Step},
                                                                 {"in", Ease::In},         {"out", Ease::Out},
                                                                 {"inout", Ease::InOut},   {"overshoot", Ease::Overshoot}};
  for (const auto& [n, e] : kNames)
    if (n == name) return ease = e, true;
  return false;
}

// [time, value] or [time, value, ease]; elements past those the property uses are passed over.
bool Key(Cursor& in, Kind kind, AnimationTrack::Key& key) {
  size_t count = 0;
  bool ok = in.Array([&](size_t i) {
    count = i + 1;
    if (i == 0) return Float(in, key.time);
    if (i == 1) {
      if (kind == Kind::Sprite) {
        std::string_view path;
        if (!in.String(path)) return false;
        key.text.assign(path);
        key.ease = Ease::Step;
        return true;
      }
      if (kind == Kind::Active) {
        key.ease = Ease::Step;
        char c = in.Peek();
        if (c == 't' || c == 'f') {
          bool on = false;
          if (!in.Bool(on)) return false;
          key.value = on ? 1.f : 0.f;
          return true;
        }
      }
      return Float(in, key.value);
    }
    if (i == 2 && kind == Kind::Number) {
      std::string_view name;
      return in.String(name) && EaseNamed(name, key.ease);
    }
    return in.Skip(6);
  });
  return ok && count >= 2;
}

bool Keys(Cursor& in, Kind kind, AnimationTrack& track) {
  return in.Array([&](size_t) {
    AnimationTrack::Key key;
    if (!Key(in, kind, key)) return false;
    if (!track.keys.empty() && key.time < track.keys.back().time) return false;
    track.keys.push_back(std::move(key));
    return true;
  });
}

bool Track(Cursor& in, AnimationTrack& track) {
  bool path = false, property = false, keys = false;
  Kind kind = Kind::Number;
  // A key is read by its track's property: keys met before it are read once it is known.
  std::string_view keysLater;
  bool ok = in.Object([&](std::string_view member) {
    std::string_view s;
    if (member == "path") {
      if (!First(path) || !in.String(s)) return false;
      track.path.assign(s);
      return true;
    }
    if (member == "property") {
      if (!First(property) || !in.String(s) || !PropertyKind(s, kind)) return false;
      track.property.assign(s);
      return true;
    }
    if (member == "keys") {
      if (!First(keys)) return false;
      if (property) return Keys(in, kind, track);
      keysLater = in.Rest();
      return in.Skip(4);
    }
    return in.Skip(4);
  });
  if (ok && property && !keysLater.empty()) {
    Cursor later(keysLater);
    ok = Keys(later, kind, track);
  }
  return ok && property && !track.keys.empty();
}

bool Event(Cursor& in, AnimationEventKey& ev) {
  bool time = false, function = false, param = false;
  bool ok = in.Object([&](std::string_view member) {
    if (member == "time") return First(time) && Float(in, ev.time);
    if (member == "function") {
      std::string_view s;
      if (!First(function) || !in.String(s)) return false;
      ev.function.assign(s);
      return true;
    }
    if (member == "int") {
      Number n;
      if (!First(param) || !in.Num(n)) return false;
      if (n.kind == Number::Kind::Float) return false;
      int64_t v = n.kind == Number::Kind::Unsigned ? (n.u > uint64_t(INT32_MAX) ? INT64_MAX : int64_t(n.u)) : n.i;
      if (v < INT32_MIN || v > INT32_MAX) return false;
      ev.param = int(v);
      return true;
    }
    return in.Skip(4);
  });
  return ok && !ev.function.empty();
}

}  // namespace

bool ReadPlainClip(std::string_view text, AnimationClip& clip) {
  if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xEF) return false;  // a byte order mark
  Cursor in(text);
  bool length = false, loop = false, tracks = false, events = false;
  bool ok = in.Object([&](std::string_view member) {
    if (member == "length") return First(length) && Float(in, clip.length);
    if (member == "loop") return First(loop) && in.Bool(clip.loop);
    if (member == "tracks") {
      if (!First(tracks)) return false;
      return in.Array([&](size_t) {
        AnimationTrack track;
        if (!Track(in, track)) return false;
        clip.tracks.push_back(std::move(track));
        return true;
      });
    }
    if (member == "events") {
      if (!First(events)) return false;
      return in.Array([&](size_t) {
        AnimationEventKey ev;
        if (!Event(in, ev)) return false;
        clip.events.push_back(std::move(ev));
        return true;
      });
    }
    return in.Skip(2);
  });
  return ok && in.Space() && in.AtEnd() && clip.length > 0;
}

}  // namespace orv
