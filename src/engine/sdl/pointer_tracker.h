#pragma once
// Turns SDL mouse and finger events into one frame of pointer input.
//
// The left mouse button and the first finger both drive the primary pointer, and one
// physical press counts once: SDL echoes touches as mouse events (which ==
// SDL_TOUCH_MOUSEID) and, with SDL_MOUSE_TOUCH_EVENTS=1, the mouse as finger events
// (touchId == SDL_MOUSE_TOUCHID); those echoes never move the primary pointer. Echoed
// mouse fingers do appear as touches, which is what that hint asks for.
//
// A press and release between two frames is not lost: the pointer reports held for one
// frame and released the next (the state changes at most once per frame, the rest waits).
// Nor is motion: each frame carries the path of positions the pointer passed since the
// last one, so a swipe is judged on where it went, not on the chord between two frames.
//
// Only the left button and the first finger press. A second finger, another button, or a
// press made outside the window (its motion may still arrive, button held) never start
// or end a swipe; a press leaving the window is followed there (SDL captures the mouse
// while a button is down) and ends where it is let go.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/backend.h"

union SDL_Event;

namespace orv {

class PointerTracker {
 public:
  // How event coordinates map to render pixels: mouse x and y are multiplied by the
  // scales, normalised finger positions by the render size.
  void SetScale(float mouseScaleX, float mouseScaleY, float renderW, float renderH);
  void Handle(const SDL_Event& e);
  // Focus went elsewhere: the button-up may never arrive, so let go of everything.
  void ReleaseAll();
  // The mouse holds the primary pointer.
  bool MouseHeld() const { return owner_ == Owner::Mouse; }
  // The system says the left button is up although no button-up came (let go outside a
  // window that could not capture the mouse): end the press where the pointer was.
  void MouseReleasedElsewhere();
  // This frame's state; `dt` is the time since the previous frame (for the touches).
  void EndFrame(float dt, PointerFrame& out);

 private:
  struct Change {
    bool down;
    Vec2 pos;
  };
  struct Finger {
    int id;  // small and reused, like a phone's finger ids
    int64_t touch, finger;
    Vec2 pos, lastPos;
    bool began = true;  // not reported yet
    bool ended = false, canceled = false;
  };
  enum class Owner { None, Mouse, Finger };

  void Press(Owner owner, Vec2 pos);
  void Release(Vec2 pos);
  void MoveTo(Vec2 pos);
  Finger* Live(int64_t touch, int64_t finger);
  int FreeId() const;
  void Lift(Finger& f, bool canceled);

  float mouseScaleX_ = 1, mouseScaleY_ = 1, renderW_ = 1, renderH_ = 1;
  Owner owner_ = Owner::None;
  int64_t ownerTouch_ = 0, ownerFinger_ = 0;
  Vec2 latest_;  // where the pointer is now
  std::vector<Vec2> path_;  // where it went since the last frame, ending at latest_
  std::deque<Change> changes_;  // state changes not reported yet
  bool reportedHeld_ = false;
  Vec2 reportedPos_;
  std::vector<Finger> fingers_;
};

}  // namespace orv
