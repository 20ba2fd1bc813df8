/*
 * Feeds hand-built SDL events to a PointerTracker and checks the frames it makes of them: whether
 * the pointer is held, where it is, the path it took and the touches. A test sets the scale first,
 * passes a frame's events to Handle in the order they arrive, then calls EndFrame to fill a
 * PointerFrame. Presses and fingers carry over from frame to frame, so the steps of a case depend
 * on their order. Mouse events are given in pixels and finger events in fractions of the render
 * size.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/pointer_tracker.h"

namespace orv {
namespace {

// Render size 800 x 600; mouse coordinates are already render pixels.
SDL_Event Mouse(Uint32 type, int x, int y, bool echoOfTouch = false) {
  // Zeroing leaves motion.state at 0, so a motion built here claims no button is down; Drag sets
  // the bit.
  SDL_Event e{};
  e.type = type;
  // SDL puts SDL_TOUCH_MOUSEID in which when it makes a mouse event out of a touch. That mark is
  // how an echo can be told from the real mouse.
  Uint32 which = echoOfTouch ? SDL_TOUCH_MOUSEID : 0;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  // The type must be a button event: SDL_Event is a union, so with a motion type the write below
  // would land in a field of the motion.
  SDL_Event e = Mouse(type, x, y);
  e.button.button = button;
  return e;
}

// Motion with the left button down, as SDL reports it.
SDL_Event Drag(int x, int y) {
  SDL_Event e = Mouse(SDL_MOUSEMOTION, x, y);
  e.motion.state = SDL_BUTTON_LMASK;
  return e;
}

// x and y are fractions: 0.25, 0.5 means 200, 300 at 800 x 600. SDL_MOUSE_TOUCHID marks a finger
// event that SDL made out of the mouse; 5 is an arbitrary id that differs from it.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 1, bool echoOfMouse = false) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = echoOfMouse ? SDL_MOUSE_TOUCHID : 5;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// What the frame must report once these events are handled and EndFrame has run. No events means a
// frame in which nothing arrived.
struct Step {
  std::vector<SDL_Event> events;
  bool held;
  Vec2 pos;
};

TEST(BackendPointer, OnePressCountsOnceAndNoPressIsLost) {
  const SDL_Event mDown = Mouse(SDL_MOUSEBUTTONDOWN, 100, 50), mUp = Mouse(SDL_MOUSEBUTTONUP, 100, 50);
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Quick presses are spread over frames so that both edges show. Down and up inside one frame
  // give held for that frame and not held in the next; up and down again during a press give one
  // frame of not held, then held. The drag case moves with state 0 while the button is down, so a
  // motion without the button bit must not end the press.
  const Case cases[] = {
      {"click between two frames",
       {{{mDown, mUp}, true, {100, 50}}, {{}, false, {100, 50}}, {{}, false, {100, 50}}}},
      {"release and press again between two frames",
       {{{mDown}, true, {100, 50}}, {{mUp, mDown}, false, {100, 50}}, {{}, true, {100, 50}}}},
      {"drag then hover",
       {{{mDown, Mouse(SDL_MOUSEMOTION, 120, 60)}, true, {120, 60}},
        {{Mouse(SDL_MOUSEBUTTONUP, 130, 70), Mouse(SDL_MOUSEMOTION, 300, 300)}, false, {300, 300}}}},
      // SDL echoes a touch as mouse events at its own position; only the finger counts.
      {"touch with its mouse echo",
       {{{Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, true), Finger(SDL_FINGERDOWN, 0.5f, 0.5f)}, true, {400, 300}},
        {{Finger(SDL_FINGERUP, 0.5f, 0.5f), Mouse(SDL_MOUSEMOTION, 2, 2, true)}, false, {400, 300}},
        {{Mouse(SDL_MOUSEBUTTONUP, 1, 1, true)}, false, {400, 300}}}},
      // With SDL_MOUSE_TOUCH_EVENTS the mouse comes back as a finger; only the mouse counts.
      {"mouse with its finger echo",
       {{{Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 0, true), mDown}, true, {100, 50}},
        {{Finger(SDL_FINGERUP, 0.1f, 0.1f, 0, true)}, true, {100, 50}},
        {{mUp}, false, {100, 50}}}},
      {"second finger does not move the pointer",
       {{{Finger(SDL_FINGERDOWN, 0.25f, 0.5f, 1), Finger(SDL_FINGERDOWN, 0.75f, 0.5f, 2)}, true, {200, 300}},
        {{Finger(SDL_FINGERMOTION, 0.9f, 0.9f, 2), Finger(SDL_FINGERUP, 0.9f, 0.9f, 2)}, true, {200, 300}},
        {{Finger(SDL_FINGERUP, 0.25f, 0.5f, 1)}, false, {200, 300}}}},
  };
  for (const Case& c : cases) {
    // A new tracker for each case keeps a press or finger left over from one case out of the next.
    PointerTracker tracker;
    // The mouse scale of 1 leaves mouse pixels as they are; 800 and 600 are what finger fractions
    // are multiplied by.
    tracker.SetScale(1, 1, 800, 600);
    int frame = 0;
    for (const Step& s : c.steps) {
      for (const SDL_Event& e : s.events) tracker.Handle(e);
      PointerFrame out;
      tracker.EndFrame(1 / 60.f, out);
      EXPECT_EQ(out.held, s.held) << c.name << ", frame " << frame;
      // Exact comparison works because the finger fractions behind these positions, 0.25 and 0.5,
      // have no rounding error.
      EXPECT_EQ(out.position.x, s.pos.x) << c.name << ", frame " << frame;
      EXPECT_EQ(out.position.y, s.pos.y) << c.name << ", frame " << frame;
      ++frame;
    }
  }
}

// Every position between two frames reaches the frame as its path; the mouse and a finger
// make the same frames, and neither's echo adds to them.
TEST(BackendPointer, MotionBetweenFramesIsTheFramesPathForMouseAndFinger) {
  using Path = std::vector<Vec2>;
  struct Frame {
    std::vector<SDL_Event> events;
    bool held;
    Path path;  // empty: no motion since the last frame
  };
  // Takes render pixels, so a finger case can use the mouse case's numbers: 560 is sent as 0.7 and
  // must come back as 560.
  auto finger = [](Uint32 type, int x, int y) { return Finger(type, float(x) / 800, float(y) / 600); };
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  // A left press or release that counts adds its own position to the path even where the last
  // motion already stood, hence -60, 300 twice. Other buttons, second fingers, echoes and a
  // release with no press before it add no point. Positions past the edges, such as -90, come
  // through unclamped.
  const Case cases[] = {
      {"mouse",
       {{{Mouse(SDL_MOUSEBUTTONDOWN, 600, 300)}, true, {{600, 300}}},
        {{Drag(560, 300), Drag(520, 304), Drag(480, 310)}, true, {{560, 300}, {520, 304}, {480, 310}}},
        {{}, true, {}},
        {{Drag(440, 312), Mouse(SDL_MOUSEBUTTONUP, 400, 312)}, false, {{440, 312}, {400, 312}}}}},
      {"finger",
       {{{finger(SDL_FINGERDOWN, 600, 300)}, true, {{600, 300}}},
        {{finger(SDL_FINGERMOTION, 560, 300), finger(SDL_FINGERMOTION, 520, 304), finger(SDL_FINGERMOTION, 480, 310)},
         true,
         {{560, 300}, {520, 304}, {480, 310}}},
        {{}, true, {}},
        {{finger(SDL_FINGERMOTION, 440, 312), finger(SDL_FINGERUP, 400, 312)}, false, {{440, 312}, {400, 312}}}}},
      {"mouse with its finger echo (SDL_MOUSE_TOUCH_EVENTS)",
       {{{Finger(SDL_FINGERDOWN, 0.75f, 0.5f, 0, true), Mouse(SDL_MOUSEBUTTONDOWN, 600, 300)}, true, {{600, 300}}},
        {{Finger(SDL_FINGERMOTION, 0.7f, 0.5f, 0, true), Drag(560, 300)}, true, {{560, 300}}},
        {{Finger(SDL_FINGERUP, 0.7f, 0.5f, 0, true), Mouse(SDL_MOUSEBUTTONUP, 560, 300)}, false, {{560, 300}}}}},
      {"finger with its mouse echo",
       {{{Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, true), finger(SDL_FINGERDOWN, 600, 300)}, true, {{600, 300}}},
        {{finger(SDL_FINGERMOTION, 560, 300), Mouse(SDL_MOUSEMOTION, 2, 2, true)}, true, {{560, 300}}},
        {{finger(SDL_FINGERUP, 560, 300), Mouse(SDL_MOUSEBUTTONUP, 2, 2, true)}, false, {{560, 300}}}}},
      {"a second finger's motion",
       {{{finger(SDL_FINGERDOWN, 600, 300)}, true, {{600, 300}}},
        {{Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 2), Finger(SDL_FINGERMOTION, 0.2f, 0.2f, 2),
          finger(SDL_FINGERMOTION, 560, 300), Finger(SDL_FINGERUP, 0.3f, 0.2f, 2)},
         true,
         {{560, 300}}},
        {{finger(SDL_FINGERUP, 560, 300)}, false, {{560, 300}}}}},
      // Captured while the button is down, the mouse reports positions past the edges.
      {"a drag off the window's left edge and back",
       {{{Mouse(SDL_MOUSEBUTTONDOWN, 100, 300)}, true, {{100, 300}}},
        {{Drag(40, 300), Drag(-30, 302)}, true, {{40, 300}, {-30, 302}}},
        {{Drag(-90, 305)}, true, {{-90, 305}}},
        {{Drag(-20, 306), Drag(30, 306)}, true, {{-20, 306}, {30, 306}}},
        {{Mouse(SDL_MOUSEBUTTONUP, 30, 306)}, false, {{30, 306}}}}},
      {"a drag let go outside the window",
       {{{Mouse(SDL_MOUSEBUTTONDOWN, 100, 300)}, true, {{100, 300}}},
        {{Drag(-60, 300), Mouse(SDL_MOUSEBUTTONUP, -60, 300)}, false, {{-60, 300}, {-60, 300}}},
        {{Mouse(SDL_MOUSEBUTTONDOWN, 200, 200)}, true, {{200, 200}}}}},
      {"other buttons during a drag",
       {{{Mouse(SDL_MOUSEBUTTONDOWN, 600, 300)}, true, {{600, 300}}},
        {{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 580, 300), Drag(560, 300),
          Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 560, 300), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 560, 300)},
         true,
         {{560, 300}}},
        {{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 540, 300), Mouse(SDL_MOUSEBUTTONUP, 540, 300)}, false, {{540, 300}}}}},
      {"a right-button drag",
       {{{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 600, 300), Mouse(SDL_MOUSEMOTION, 560, 300)}, false, {{560, 300}}},
        {{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 560, 300)}, false, {}},
        {{Mouse(SDL_MOUSEBUTTONDOWN, 560, 300)}, true, {{560, 300}}}}},
      // Pressed on another window, dragged in and let go here: no press, and the next one works.
      {"a press made outside the window",
       {{{Drag(5, 300), Drag(60, 300)}, false, {{5, 300}, {60, 300}}},
        {{Drag(90, 300), Mouse(SDL_MOUSEBUTTONUP, 90, 300)}, false, {{90, 300}}},
        {{Mouse(SDL_MOUSEBUTTONDOWN, 90, 300)}, true, {{90, 300}}}}},
  };
  for (const Case& c : cases) {
    PointerTracker tracker;
    tracker.SetScale(1, 1, 800, 600);
    int n = 0;
    for (const Frame& f : c.frames) {
      for (const SDL_Event& e : f.events) tracker.Handle(e);
      PointerFrame out;
      tracker.EndFrame(1 / 60.f, out);
      EXPECT_EQ(out.held, f.held) << c.name << ", frame " << n;
      // Stops the test on a different length, since the loop below indexes both paths.
      ASSERT_EQ(out.path.size(), f.path.size()) << c.name << ", frame " << n;
      for (size_t i = 0; i < f.path.size(); ++i) {
        // Fractions such as 560 / 800 are not exact in float, so the points are compared with a
        // tolerance.
        EXPECT_FLOAT_EQ(out.path[i].x, f.path[i].x) << c.name << ", frame " << n << ", point " << i;
        EXPECT_FLOAT_EQ(out.path[i].y, f.path[i].y) << c.name << ", frame " << n << ", point " << i;
      }
      // A frame without motion has no expected position in the table, so there is nothing to
      // compare.
      if (!f.path.empty()) {
        EXPECT_FLOAT_EQ(out.position.x, f.path.back().x) << c.name << ", frame " << n << ": the path ends at the position";
        EXPECT_FLOAT_EQ(out.position.y, f.path.back().y) << c.name << ", frame " << n;
      }
      ++n;
    }
  }
}

TEST(BackendPointer, ALetGoTheWindowNeverSawEndsTheMousePressOnly) {
  PointerTracker tracker;
  tracker.SetScale(1, 1, 800, 600);
  PointerFrame f;
  tracker.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  tracker.Handle(Drag(-50, 100));
  tracker.EndFrame(1 / 60.f, f);
  ASSERT_TRUE(tracker.MouseHeld());
  // MouseHeld() changes at once, while the frame shows the release at the next EndFrame.
  tracker.MouseReleasedElsewhere();
  EXPECT_FALSE(tracker.MouseHeld());
  tracker.EndFrame(1 / 60.f, f);
  EXPECT_FALSE(f.held);
  // The pointer stays at the last drag position, outside the window, as this kind of release
  // brings no position of its own.
  EXPECT_EQ(f.position.x, -50);
  tracker.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 100));  // arriving late: nothing to end
  tracker.EndFrame(1 / 60.f, f);
  EXPECT_FALSE(f.held);

  // The same tracker goes on with a finger: the frame's held covers both devices, MouseHeld() the
  // mouse alone.
  tracker.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
  tracker.EndFrame(1 / 60.f, f);
  EXPECT_FALSE(tracker.MouseHeld());
  tracker.MouseReleasedElsewhere();  // the mouse's button says nothing about a finger
  tracker.EndFrame(1 / 60.f, f);
  EXPECT_TRUE(f.held);
}

TEST(BackendPointer, AStalledFramesPathIsThinnedKeepingItsEnds) {
  PointerTracker tracker;
  tracker.SetScale(1, 1, 800, 600);
  tracker.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
  PointerFrame f;
  tracker.EndFrame(1 / 60.f, f);
  // A thousand motions in one frame, five times the 200 points the path may hold.
  for (int i = 1; i <= 1000; ++i) tracker.Handle(Drag(i, 0));
  tracker.EndFrame(1.f, f);
  ASSERT_GE(f.path.size(), 2u);
  EXPECT_LE(f.path.size(), 200u);
  // f is reused, so the press at 0 must be gone from the path: the first point is this frame's
  // first motion.
  EXPECT_EQ(f.path.front().x, 1);
  EXPECT_EQ(f.path.back().x, 1000);
  // Strictly rising x shows that thinning neither reorders nor repeats points.
  for (size_t i = 1; i < f.path.size(); ++i) EXPECT_LT(f.path[i - 1].x, f.path[i].x) << "in order, point " << i;
}

TEST(BackendPointer, TouchesReportPhasesDeltasAndSmallIds) {
  PointerTracker tracker;
  tracker.SetScale(1, 1, 800, 600);
  PointerFrame f;
  // Ends a frame after its events and overwrites f. The 0.02 s passed here comes back as the
  // deltaTime of the touches.
  auto frame = [&](std::vector<SDL_Event> events) {
    for (const SDL_Event& e : events) tracker.Handle(e);
    tracker.EndFrame(0.02f, f);
  };
  // SDL's ids 900 and 901 become the small ids 0 and 1. Finger 901 goes down and up within the
  // frame, so its end is held back to the next one; otherwise code that looks once a frame would
  // miss that it began.
  frame({Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 900), Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 901),
         Finger(SDL_FINGERUP, 0.1f, 0.1f, 901)});
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].fingerId, 0);
  EXPECT_EQ(f.touches[1].fingerId, 1);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(f.touches[1].phase, TouchPhase::Began) << "a tap inside one frame still begins";
  EXPECT_EQ(f.touches[0].position.x, 400);

  frame({Finger(SDL_FINGERMOTION, 0.55f, 0.5f, 900)});
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
  // From 0.5 to 0.55 of 800 pixels is 40.
  EXPECT_FLOAT_EQ(f.touches[0].deltaPosition.x, 40);
  EXPECT_EQ(f.touches[1].phase, TouchPhase::Ended) << "and ends the frame after";
  EXPECT_FLOAT_EQ(f.touches[0].deltaTime, 0.02f);

  // Finger 901 was reported as ended in the last frame, so its entry is gone and 902 takes id 1.
  // Finger 900 had no event and is stationary.
  frame({Finger(SDL_FINGERDOWN, 0.2f, 0.2f, 902)});
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(f.touches[1].fingerId, 1) << "a lifted finger's id is free again";

  // Both fingers are still down. They are reported once as canceled, not ended, and the frame
  // after that has no touches left.
  tracker.ReleaseAll();  // focus lost
  frame({});
  EXPECT_FALSE(f.held);
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Canceled);
  EXPECT_EQ(f.touches[1].phase, TouchPhase::Canceled);
  frame({});
  EXPECT_TRUE(f.touches.empty());
}

}  // namespace
}  // namespace orv
