#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/sdl/sdl_window.h"

namespace orv {
namespace {

// A fixed render size wider than the window is letterboxed into it, and a screenshot is
// the game's picture only, without the bars. Uses SDL's dummy video driver.
TEST(BackendWindow, FixedRenderSizeIsLetterboxedAndCapturedWithoutBars) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto video = MakeSdlWindowBackend("", 800, 600, false, error);
  ASSERT_TRUE(video) << error;
  EXPECT_EQ(video->width(), 800);
  EXPECT_EQ(video->height(), 600);

  video->SetRenderSize(3200, 1800, false);  // 16:9, larger than any desktop it could grow to
  EXPECT_EQ(video->width(), 3200);
  EXPECT_EQ(video->height(), 1800);
  std::filesystem::path shot = std::filesystem::temp_directory_path() /
                               ("orvelle_window_" + std::to_string(::getpid()) + ".png");
  video->RequestScreenshot(shot.string());
  DrawList list;
  list.clear = {1, 0, 0, 1};
  ASSERT_TRUE(video->WantsFrame());
  video->Render(list);
  video->Present();
  video->FlushScreenshots();

  SDL_Surface* png = IMG_Load(shot.c_str());
  ASSERT_TRUE(png) << IMG_GetError();
  EXPECT_EQ(png->w, 800);
  EXPECT_EQ(png->h, 450);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_TRUE(rgba);
  for (int y : {0, png->h - 1}) {
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    EXPECT_EQ(p[0], 255) << "row " << y << " is the game's clear colour, not a bar";
    EXPECT_EQ(p[1], 0) << "row " << y;
  }
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(png);
  std::filesystem::remove(shot);
}

// The swipe rules' "current resolution" is the view the game is drawn into: a window's own
// drawing area whatever the monitor behind it, the display in full screen. The dummy
// driver's display is 1024 x 768.
TEST(BackendWindow, TheCurrentResolutionIsTheWindowsDrawingArea) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  struct Case {
    int w, h;
    bool fullScreen;
  } cases[] = {{1280, 720, false}, {1920, 1080, false}, {2340, 1080, false}, {1280, 720, true}};
  for (const Case& c : cases) {
    EngineOptions o;
    o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
    o.screenW = c.w;
    o.screenH = c.h;
    o.fullscreen = c.fullScreen;
    std::string error;
    auto engine = Engine::Create(o, error);
    ASSERT_NE(engine, nullptr) << error;
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    int want = c.fullScreen ? desktop.w : c.w;
    if (!c.fullScreen) {
      ASSERT_NE(want, desktop.w) << "the case must tell the window from the monitor";
    }
    EXPECT_EQ(engine->world().screen().currentResolutionWidth(), want)
        << c.w << "x" << c.h << (c.fullScreen ? " full screen" : " window");
    EXPECT_EQ(engine->world().screen().currentResolutionWidth(), engine->world().screen().width());
  }
}

}  // namespace
}  // namespace orv
