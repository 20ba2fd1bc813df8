#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/pointer_tracker.h"

namespace orv {
namespace {

// Render size 800 x 600; mouse coordinates are already render pixels.
SDL_Event Mouse(Uint32 type, int x, int y, bool echoOfTouch = false) {
  SDL_Event e{};
  e.type = type;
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

SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 1, bool echoOfMouse = false) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = echoOfMouse ? SDL_MOUSE_TOUCHID : 5;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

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
    PointerTracker tracker;
    tracker.SetScale(1, 1, 800, 600);
    int frame = 0;
    for (const Step& s : c.steps) {
      for (const SDL_Event& e : s.events) tracker.Handle(e);
      PointerFrame out;
      tracker.EndFrame(1 / 60.f, out);
      EXPECT_EQ(out.held, s.held) << c.name << ", frame " << frame;
      EXPECT_EQ(out.position.x, s.pos.x) << c.name << ", frame " << frame;
      EXPECT_EQ(out.position.y, s.pos.y) << c.name << ", frame " << frame;
      ++frame;
    }
  }
}

TEST(BackendPointer, TouchesReportPhasesDeltasAndSmallIds) {
  PointerTracker tracker;
  tracker.SetScale(1, 1, 800, 600);
  PointerFrame f;
  auto frame = [&](std::vector<SDL_Event> events) {
    for (const SDL_Event& e : events) tracker.Handle(e);
    tracker.EndFrame(0.02f, f);
  };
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
  EXPECT_FLOAT_EQ(f.touches[0].deltaPosition.x, 40);
  EXPECT_EQ(f.touches[1].phase, TouchPhase::Ended) << "and ends the frame after";
  EXPECT_FLOAT_EQ(f.touches[0].deltaTime, 0.02f);

  frame({Finger(SDL_FINGERDOWN, 0.2f, 0.2f, 902)});
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(f.touches[1].fingerId, 1) << "a lifted finger's id is free again";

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
