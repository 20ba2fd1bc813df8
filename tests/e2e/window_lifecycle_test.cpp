// The window's life on the dummy video driver: resizing, minimising, losing focus and
// closing never crash, and the music pauses while the window is hidden.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "app/game_components.h"
#include "boot/backends.h"
#include "engine/core/engine.h"

namespace orv {
namespace {

// SDL numbers windows upwards from 1, so the first id that resolves is taken; null if none of 1 to
// 15 does.
SDL_Window* GameWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// SDL copies the event into its queue, so the local may go; the engine can only react in a later
// Frame.
void PushWindowEvent(SDL_Window* w, Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w);
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  SDL_PushEvent(&e);
}

// One engine and one window serve every step, so the order matters: closing must come last, since
// the earlier steps need Frame to keep returning true.
TEST(WindowLifecycle, ResizeMinimiseFocusAndCloseAreSafeAndMusicPausesWhileHidden) {
  RegisterGameComponents();
  ResetGameStatics();
  EngineOptions o;
  o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
  o.screenW = 1280;
  o.screenH = 720;
  std::string error;
  auto engine = CreateEngine(o, error);
  ASSERT_NE(engine, nullptr) << error;
  engine->Boot();
  for (int i = 0; i < 200 && !engine->world().IsSceneLoaded("TitleScene"); ++i) ASSERT_TRUE(engine->Frame());
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(engine->Frame());  // the title's music starts
  SDL_Window* w = GameWindow();
  ASSERT_NE(w, nullptr);
  // The music streams (SDL2_mixer's music slot); effects play on its channels.
  ASSERT_TRUE(Mix_PlayingMusic()) << "the title's music should be playing";
  // Channel -1 asks for a count over all channels: with two effects sounding before the minimise,
  // two must be paused after it.
  const int effectsBefore = Mix_Playing(-1);

  PushWindowEvent(w, SDL_WINDOWEVENT_MINIMIZED);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(engine->Frame());
  EXPECT_TRUE(Mix_PausedMusic()) << "music plays on in a minimised window";
  EXPECT_EQ(Mix_Paused(-1), effectsBefore) << "effects play on in a minimised window";
  PushWindowEvent(w, SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(engine->Frame());
  EXPECT_FALSE(Mix_PausedMusic());
  // Mix_PlayingMusic stays true for paused music, so it only shows that the track was not stopped;
  // the check above shows that it resumed.
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_Paused(-1), 0);

  PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine->Frame());
  PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED);

  for (auto [ww, hh] : {std::pair{800, 480}, std::pair{1920, 1080}, std::pair{2340, 1080}, std::pair{640, 360}}) {
    SDL_SetWindowSize(w, ww, hh);
    // The event carries the new width and height as its two data values, 800 and 480 in the first
    // round.
    PushWindowEvent(w, SDL_WINDOWEVENT_SIZE_CHANGED, ww, hh);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine->Frame());
    EXPECT_GT(engine->world().screen().width(), 0);
  }

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  bool running = true;
  // The quit may take up to three frames to be noticed; the loop ends at the first Frame that
  // returns false.
  for (int i = 0; i < 3 && running; ++i) running = engine->Frame();
  EXPECT_FALSE(running);
  EXPECT_EQ(engine->stopReason(), "quit");
  engine->Finish("quit");
}

}  // namespace
}  // namespace orv
