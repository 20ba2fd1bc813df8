#include "engine/sdl/pointer_tracker.h"

#include <SDL.h>

#include <algorithm>

namespace orv {
namespace {

// Far more than any hand can do in one frame; only a stalled loop piles up more.
constexpr size_t kMaxQueuedChanges = 16;
// A 1000 Hz mouse over a 60 Hz frame makes 17 points; past this a stalled frame's path is
// thinned (every other point), which keeps its shape.
constexpr size_t kMaxPathPoints = 128;

}  // namespace

void PointerTracker::SetScale(float mouseScaleX, float mouseScaleY, float renderW, float renderH) {
  mouseScaleX_ = mouseScaleX;
  mouseScaleY_ = mouseScaleY;
  renderW_ = renderW;
  renderH_ = renderH;
}

void PointerTracker::MoveTo(Vec2 pos) {
  latest_ = pos;
  if (path_.size() >= kMaxPathPoints) {
    size_t kept = 0;
    for (size_t i = 0; i < path_.size(); i += 2) path_[kept++] = path_[i];
    path_.resize(kept);
  }
  path_.push_back(pos);
}

void PointerTracker::Press(Owner owner, Vec2 pos) {
  owner_ = owner;
  MoveTo(pos);
  changes_.push_back({true, pos});
  // Drop whole press-release pairs so the queue still alternates from the reported state.
  while (changes_.size() > kMaxQueuedChanges) {
    changes_.pop_front();
    changes_.pop_front();
  }
}

void PointerTracker::Release(Vec2 pos) {
  owner_ = Owner::None;
  MoveTo(pos);
  changes_.push_back({false, pos});
}

void PointerTracker::MouseReleasedElsewhere() {
  if (owner_ == Owner::Mouse) Release(latest_);
}

PointerTracker::Finger* PointerTracker::Live(int64_t touch, int64_t finger) {
  for (Finger& f : fingers_)
    if (f.touch == touch && f.finger == finger && !f.ended) return &f;
  return nullptr;
}

int PointerTracker::FreeId() const {
  for (int id = 0;; ++id)
    if (std::none_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) return id;
}

void PointerTracker::Lift(Finger& f, bool canceled) {
  f.ended = true;  // one lifted in the frame it began still reports Began first
  f.canceled = canceled;
}

void PointerTracker::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      Vec2 pos{float(e.button.x) * mouseScaleX_, float(e.button.y) * mouseScaleY_};
      if (e.type == SDL_MOUSEBUTTONDOWN && owner_ == Owner::None) Press(Owner::Mouse, pos);
      if (e.type == SDL_MOUSEBUTTONUP && owner_ == Owner::Mouse) Release(pos);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ == Owner::Finger) break;
      MoveTo({float(e.motion.x) * mouseScaleX_, float(e.motion.y) * mouseScaleY_});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& t = e.tfinger;
      Vec2 pos{t.x * renderW_, t.y * renderH_};
      bool primary = owner_ == Owner::Finger && ownerTouch_ == t.touchId && ownerFinger_ == t.fingerId;
      if (e.type == SDL_FINGERDOWN) {
        Finger f{FreeId(), t.touchId, t.fingerId, pos, pos};
        fingers_.push_back(f);
        if (t.touchId != SDL_MOUSE_TOUCHID && owner_ == Owner::None) {
          ownerTouch_ = t.touchId;
          ownerFinger_ = t.fingerId;
          Press(Owner::Finger, pos);
        }
        break;
      }
      if (Finger* f = Live(t.touchId, t.fingerId)) {
        f->pos = pos;
        if (e.type == SDL_FINGERUP) Lift(*f, false);
      }
      if (primary) {
        if (e.type == SDL_FINGERUP)
          Release(pos);
        else
          MoveTo(pos);
      }
      break;
    }
    default: break;
  }
}

void PointerTracker::ReleaseAll() {
  if (owner_ != Owner::None) Release(latest_);
  for (Finger& f : fingers_)
    if (!f.ended) Lift(f, true);
}

void PointerTracker::EndFrame(float dt, PointerFrame& out) {
  bool backlog = false;
  if (!changes_.empty()) {
    Change c = changes_.front();
    changes_.pop_front();
    reportedHeld_ = c.down;
    backlog = !changes_.empty();
    reportedPos_ = backlog ? c.pos : latest_;
  } else {
    reportedHeld_ = owner_ != Owner::None;
    reportedPos_ = latest_;
  }
  out.held = reportedHeld_;
  out.position = reportedPos_;
  // With changes still waiting the frame stands at one of them; the path from there to
  // the pointer is the next frame's straight step.
  out.path.clear();
  if (!backlog) out.path.assign(path_.begin(), path_.end());
  path_.clear();

  out.touches.clear();
  for (const Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.pos;
    t.deltaTime = dt;
    if (!f.began) t.deltaPosition = {f.pos.x - f.lastPos.x, f.pos.y - f.lastPos.y};
    if (f.began)
      t.phase = TouchPhase::Began;
    else if (f.ended)
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)
      t.phase = TouchPhase::Moved;
    else
      t.phase = TouchPhase::Stationary;
    out.touches.push_back(t);
  }
  std::erase_if(fingers_, [](const Finger& f) { return f.ended && !f.began; });
  for (Finger& f : fingers_) {
    f.lastPos = f.pos;
    f.began = false;
  }
}

}  // namespace orv
