#pragma once
// The UI toolkit: an event system that tracks the selected object, buttons with an
// overridable hit test, a dropdown, and text labels. UI sizes are reference pixels.
#include <functional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"

namespace orv {

class Camera;

// Anything the pointer can select. The hit rectangle is `size` around the object's
// world position (scaled by its world scale).
class Selectable : public Component {
 public:
  Vec2 size{200, 80};
  bool interactable = true;
  // The default answers whether the screen point lies in the hit rectangle.
  virtual bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* camera) const;
  Rect ScreenRect(const Camera* camera) const;
  // Engine side: the pointer went down on this object.
  virtual void OnPointerDown() {}
};

class Button : public Selectable {};

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  const FontAsset* font = nullptr;
  float fontSize = 32;
  int value() const { return value_; }
  // Sets the value and fires onValueChanged when it changed.
  void SetValue(int v);
  // Sets the value without firing (the editor's initial value).
  void SetValueWithoutNotify(int v) { value_ = v; }
  std::function<void(Dropdown&)> onValueChanged;
  bool expanded = false;
  void OnPointerDown() override;
  // Which option row a screen point falls on while expanded, or -1.
  int OptionAt(Vec2 screenPoint, const Camera* camera) const;
  Rect OptionRect(int index, const Camera* camera) const;

 private:
  int value_ = 0;
};

// The scene's event system: on every press it selects the topmost selectable under the
// pointer (or nothing), and keeps that selection until the next press.
class EventSystem : public Component {
 public:
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* obj) { selected_ = obj; }
  void Awake() override;
  void OnDestroy() override;

 private:
  WeakObject selected_;
};

enum class TextAlign { Left, Center, Right };
template <class E>
struct EnumRange;  // platform/fields.h: the values an enum field takes from content
template <>
struct EnumRange<TextAlign> {
  static constexpr int first = 0, last = 2;
};

// A plain label: one font, wraps at the rectangle width when `wrap` is set.
class Text : public Component {
 public:
  std::string text;
  const FontAsset* font = nullptr;
  float fontSize = 36;
  Color color{0, 0, 0, 1};
  TextAlign alignment = TextAlign::Left;
  Vec2 size{800, 100};  // layout rectangle, reference pixels, centred on the object
  bool wrap = true;
  bool middle = true;  // centre the lines vertically in the rectangle (else start at its top)
  int order = 1000;
  float rectWidth() const { return size.x; }
  float rectHeight() const { return size.y; }
};

// Rich text: spacing controls and the line-indent tag pair "<line-indent=W>" …
// "</line-indent>" (W in the label's units: lines that start inside the pair begin W
// from the left edge). Spacing follows the usual type-setting units: character and word
// spacing in 1/100 em added per character or space; line and paragraph spacing in 1/100
// em added per line break or per paragraph.
class RichText : public Text {
 public:
  float characterSpacing = 0;
  float wordSpacing = 0;
  float lineSpacing = 0;
  float paragraphSpacing = 0;
  // Width of the widest line of the current text, laid out without wrapping.
  float preferredWidth() const;

 private:
  // The last answer and what it was measured from: a typing label is asked again for
  // a line that has not changed.
  struct Measured {
    bool valid = false;
    std::string text;
    const FontAsset* font = nullptr;
    float fontSize = 0, characterSpacing = 0, wordSpacing = 0;
    float width = 0;
  };
  mutable Measured measured_;
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Width in reference pixels of a run set at `size` reference pixels (shaped, kerned).
  virtual float Width(const FontAsset* font, float size, const std::string& utf8) = 0;
  virtual float LineHeight(const FontAsset* font, float size) = 0;
  virtual bool HasGlyph(const FontAsset* font, uint32_t codepoint) = 0;
};

}  // namespace orv
