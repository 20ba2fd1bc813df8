#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "boot/backends.h"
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
  EXPECT_EQ(video->height(), 450) << "a 4:3 window draws a 16:9 view";

  video->SetRenderSize(3200, 1800, false);  // 16:9, larger than any desktop it could grow to
  EXPECT_EQ(video->width(), 3200);
  EXPECT_EQ(video->height(), 1800);
  std::filesystem::path shot = std::filesystem::temp_directory_path() /
                               ("orvelle_window_" + std::to_string(::getpid()) + ".png");
  video->RequestScreenshot(shot.string(), ScreenshotFor::CommandLine);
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

// The window the backend opened (the dummy driver has no focus to ask).
SDL_Window* OpenWindow() {
  for (Uint32 id = 1; id < 10000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

SDL_Event MouseButton(SDL_Window* window, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(window);
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event FingerDown(SDL_Window* window, float x, float y) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = 1;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.windowID = SDL_GetWindowID(window);
  return e;
}

bool AllOneColour(SDL_Surface* png, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
  bool same = rgba != nullptr;
  for (int y = 0; same && y < rgba->h; y += 7)
    for (int x = 0; same && x < rgba->w; x += 7) {
      const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
      same = p[0] == r && p[1] == g && p[2] == b;
    }
  SDL_FreeSurface(rgba);
  return same;
}

// Whatever shape the window takes, the game gets a 16:9-or-wider view of it: a narrower
// window shows a 16:9 band of its full width between black bars, a pointer lands in the
// view where it is drawn, and the window cannot be made smaller than 640 x 360.
TEST(BackendWindow, AnyWindowShapeGetsAWholeWideViewAndPointersMapIntoIt) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  struct Case {
    const char* name;
    int w, h;         // asked for
    bool resizeTo;    // opened at 1280 x 720, then resized to w x h
    int winW, winH;   // what the window becomes
    int viewW, viewH;
  } cases[] = {
      {"16:9", 1280, 720, false, 1280, 720, 1280, 720},
      {"wider than 16:9", 2340, 1080, false, 2340, 1080, 2340, 1080},
      {"4:3", 1024, 768, false, 1024, 768, 1024, 576},
      {"portrait phone", 1080, 2340, false, 1080, 2340, 1080, 607},
      {"portrait by resizing", 1080, 2340, true, 1080, 2340, 1080, 607},
      {"square", 900, 900, true, 900, 900, 900, 506},
      {"resized to 1 x 1", 1, 1, true, 640, 360, 640, 360},
  };
  for (const Case& c : cases) {
    std::string error;
    auto video = c.resizeTo ? MakeSdlWindowBackend("", 1280, 720, false, error)
                            : MakeSdlWindowBackend("", c.w, c.h, false, error);
    ASSERT_TRUE(video) << error;
    SDL_Window* window = OpenWindow();
    ASSERT_TRUE(window);
    int minW = 0, minH = 0;
    SDL_GetWindowMinimumSize(window, &minW, &minH);
    EXPECT_EQ(minW, 640) << c.name;
    EXPECT_EQ(minH, 360) << c.name;
    PointerFrame pointer;
    WindowEvents events;
    if (c.resizeTo) {
      SDL_SetWindowSize(window, c.w, c.h);
      video->PollEvents(pointer, events);
    }
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window, &winW, &winH);
    EXPECT_EQ(winW, c.winW) << c.name;
    EXPECT_EQ(winH, c.winH) << c.name;
    EXPECT_EQ(video->width(), c.viewW) << c.name;
    EXPECT_EQ(video->height(), c.viewH) << c.name;
    EXPECT_GE(double(video->width()) / video->height(), 16.0 / 9.0 - 1e-9) << c.name;

    // The view sits centred: the window's middle is the view's middle, the top of the
    // band is the view's top edge.
    const int barH = (winH - c.viewH) / 2;
    struct Press {
      int x, y;
      float wantX, wantY;
    } presses[] = {{winW / 2, winH / 2, c.viewW / 2.f, c.viewH / 2.f}, {0, barH, 0, 0}};
    for (const Press& p : presses) {
      SDL_Event down = MouseButton(window, SDL_MOUSEBUTTONDOWN, p.x, p.y);
      SDL_Event up = MouseButton(window, SDL_MOUSEBUTTONUP, p.x, p.y);
      SDL_PushEvent(&down);
      video->PollEvents(pointer, events);
      EXPECT_TRUE(pointer.held) << c.name;
      EXPECT_NEAR(pointer.position.x, p.wantX, 1.0) << c.name << " press at " << p.x << "," << p.y;
      EXPECT_NEAR(pointer.position.y, p.wantY, 1.0) << c.name << " press at " << p.x << "," << p.y;
      SDL_PushEvent(&up);
      video->PollEvents(pointer, events);
      EXPECT_FALSE(pointer.held) << c.name;
    }
    SDL_Event finger = FingerDown(window, 0.5f, 0.5f);
    SDL_PushEvent(&finger);
    video->PollEvents(pointer, events);
    ASSERT_FALSE(pointer.touches.empty()) << c.name;
    EXPECT_NEAR(pointer.touches[0].position.x, c.viewW / 2.f, 1.0) << c.name;
    EXPECT_NEAR(pointer.touches[0].position.y, c.viewH / 2.f, 1.0) << c.name;

    // The picture is the whole view in the game's colour, bars left out.
    std::filesystem::path shot = std::filesystem::temp_directory_path() /
                                 ("orvelle_shape_" + std::to_string(::getpid()) + ".png");
    video->RequestScreenshot(shot.string(), ScreenshotFor::CommandLine);
    DrawList list;
    list.clear = {0, 0, 1, 1};
    video->Render(list);
    // The whole window: black bars above and below the view, the view in the middle.
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    ASSERT_TRUE(renderer);
    int lw = 0, lh = 0, outW = 0, outH = 0;
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    std::vector<Uint8> whole(size_t(outW) * outH * 3);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, whole.data(), outW * 3), 0) << SDL_GetError();
    SDL_RenderSetLogicalSize(renderer, lw, lh);
    auto blueAt = [&](int x, int y) { return whole[(size_t(y) * outW + x) * 3 + 2]; };
    const int bar = (outH - c.viewH) / 2;
    EXPECT_EQ(blueAt(outW / 2, outH / 2), 255) << c.name;
    EXPECT_EQ(blueAt(0, bar), 255) << c.name << ": the view starts below the top bar";
    EXPECT_EQ(blueAt(outW - 1, bar + c.viewH - 1), 255) << c.name << ": and ends above the bottom one";
    if (bar > 0) {
      EXPECT_EQ(blueAt(outW / 2, bar - 1), 0) << c.name << ": the bars are black";
      EXPECT_EQ(blueAt(outW / 2, bar + c.viewH), 0) << c.name;
      EXPECT_EQ(blueAt(0, 0), 0) << c.name;
    }
    video->Present();
    video->FlushScreenshots();
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, c.viewW) << c.name;
    EXPECT_EQ(png->h, c.viewH) << c.name;
    EXPECT_TRUE(AllOneColour(png, 0, 0, 255)) << c.name;
    SDL_FreeSurface(png);
    std::filesystem::remove(shot);
  }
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
    auto engine = CreateEngine(o, error);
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

SpriteItem Rectangle(const std::string& image, float x0, float y0, float x1, float y1, Color color) {
  SpriteItem s;
  s.image = image;
  s.rasterW = int(x1 - x0), s.rasterH = int(y1 - y0);
  s.quad[0] = {x0, y0}, s.quad[1] = {x1, y0}, s.quad[2] = {x1, y1}, s.quad[3] = {x0, y1};
  s.axisAligned = true;
  s.color = color;
  return s;
}

// A window's frame as a PNG file read back, and what the drawing said on stderr.
struct Shown {
  std::vector<Uint8> rgba;
  std::string said;
};
Shown Draw(VideoBackend& video, const DrawList& list) {
  std::filesystem::path shot = std::filesystem::temp_directory_path() /
                               ("orvelle_cover_" + std::to_string(::getpid()) + ".png");
  testing::internal::CaptureStderr();
  video.RequestScreenshot(shot.string(), ScreenshotFor::CommandLine);
  video.Render(list);
  video.Present();
  video.FlushScreenshots();
  Shown shown;
  shown.said = testing::internal::GetCapturedStderr();
  if (SDL_Surface* png = IMG_Load(shot.c_str())) {
    if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0)) {
      for (int y = 0; y < rgba->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        shown.rgba.insert(shown.rgba.end(), row, row + rgba->w * 4);
      }
      SDL_FreeSurface(rgba);
    }
    SDL_FreeSurface(png);
  }
  std::filesystem::remove(shot);
  return shown;
}

// What an opaque flat fill over the whole frame covers is never seen: it is not even
// rasterised (a picture missing there goes unreported), and the frame is the one drawn
// without it. A fill that lets it through does not hide it.
TEST(BackendWindow, WhatAnOpaqueFillOverTheFrameCoversIsNotRasterised) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto video = MakeSdlWindowBackend(ORVELLE_SOURCE_CONTENT_DIR, 640, 360, false, error);
  ASSERT_TRUE(video) << error;
  ASSERT_EQ(video->width(), 640);
  const SpriteItem hidden = Rectangle("art/no_such_picture.svg", 50, 50, 150, 150, {1, 1, 1, 1});
  const SpriteItem mark = Rectangle("", 300, 150, 340, 190, {1, 0, 0, 1});
  struct Case {
    const char* what;
    float fillAlpha;
    bool hides;
  } cases[] = {{"opaque", 1.f, true}, {"translucent", 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SpriteItem fill = Rectangle("", -10, -10, 650, 370, {0.2f, 0.4f, 0.6f, c.fillAlpha});
    DrawList without, with;
    without.items = {fill, mark};
    with.items = {hidden, fill, mark};
    const Shown plain = Draw(*video, without), covered = Draw(*video, with);
    ASSERT_EQ(plain.rgba.size(), size_t(640 * 360 * 4));
    const bool reported = covered.said.find("no_such_picture") != std::string::npos;
    EXPECT_EQ(reported, !c.hides) << covered.said;
    EXPECT_EQ(covered.rgba == plain.rgba, c.hides);
  }
}

// Nothing in the first frame sounds, and opening a sound device takes tens of
// milliseconds: a window opens it once that frame is on screen, off the frame loop.
TEST(BackendWindow, TheSoundDeviceOpensOnceTheFirstFrameIsShown) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  RegisterGameComponents();
  ResetGameStatics();
  EngineOptions o;
  o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
  std::string error;
  auto engine = CreateEngine(o, error);
  ASSERT_NE(engine, nullptr) << error;
  engine->Start();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device opened before the first frame";
  ASSERT_TRUE(engine->Frame());
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (SDL_WasInit(SDL_INIT_AUDIO) == 0 && std::chrono::steady_clock::now() < until) ASSERT_TRUE(engine->Frame());
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device never opened";
}

}  // namespace
}  // namespace orv
