#pragma once
// Pointer and touch input for one frame. A mouse and a finger both drive the primary
// pointer; the platform makes sure one physical press is counted once.
#include <vector>

#include "platform/math.h"

namespace orv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, top-left origin, y down
  Vec2 deltaPosition;  // since the last frame
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Button 0 is the primary pointer (left mouse button or the first finger).
  bool GetMouseButtonDown(int button) const { return button == 0 && pressed_; }
  bool GetMouseButton(int button) const { return button == 0 && held_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && released_; }
  // Screen pixels, top-left origin, y down; z is 0.
  Vec3 mousePosition() const { return {position_.x, position_.y, 0}; }
  // Where the primary pointer went since the last frame, oldest first, ending at
  // mousePosition(): a mouse or finger reports many positions between two frames, and a
  // swipe's step is the path they draw, not the chord between two frames. Never empty.
  const std::vector<Vec2>& pointerPath() const { return path_; }
  int touchCount() const { return int(touches_.size()); }
  Touch GetTouch(int index) const {
    return index >= 0 && index < touchCount() ? touches_[size_t(index)] : Touch{};
  }

  // Engine side: the backend writes the new frame's pointer state here.
  // `path` may be empty: the pointer then went straight to `position`.
  void BeginFrame(bool held, Vec2 position, const std::vector<Touch>& touches, const std::vector<Vec2>& path) {
    pressed_ = held && !held_;
    released_ = !held && held_;
    held_ = held;
    position_ = position;
    touches_.assign(touches.begin(), touches.end());  // keeps its capacity: no allocation
    path_.assign(path.begin(), path.end());
    if (path_.empty() || path_.back().x != position.x || path_.back().y != position.y) path_.push_back(position);
  }

 private:
  bool pressed_ = false, held_ = false, released_ = false;
  Vec2 position_;
  std::vector<Touch> touches_;
  std::vector<Vec2> path_;
};

}  // namespace orv
