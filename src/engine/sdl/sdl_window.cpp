#include "engine/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/safe_file.h"
#include "engine/raster/screenshot_writer.h"
#include "engine/sdl/pointer_tracker.h"
#include "engine/sdl/sdl_renderer.h"

namespace orv {
namespace {

constexpr const char* kTitle = "Orvelle";
constexpr int kMinWindowW = 640, kMinWindowH = 360;

// An OpenGL renderer on Mesa's CPU rasteriser (a virtual display, a machine without a
// GPU driver) is slower and far bigger than SDL's own software renderer.
bool IsSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const unsigned char* name = getString(0x1F01);  // GL_RENDERER; the renderer's context is current
  if (!name) return false;
  const char* s = reinterpret_cast<const char*>(name);
  return std::strstr(s, "llvmpipe") || std::strstr(s, "softpipe") || std::strstr(s, "Software Rasterizer");
}

// Without a GPU device node any OpenGL would be Mesa's CPU rasteriser; don't even load it
// (loading and dropping it again still leaves ~70 MB resident).
bool MayHaveGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", ec);
#else
  return true;
#endif
}

// An environment variable set for a while, if it is not set already, and taken away
// again. Only while nothing but this thread runs: nothing else may read the environment.
class EnvDefault {
 public:
  EnvDefault(const char* name, const char* value) : name_(name), set_(!std::getenv(name)) {
    if (set_) setenv(name, value, 0);
  }
  ~EnvDefault() {
    if (set_) unsetenv(name_);
  }
  EnvDefault(const EnvDefault&) = delete;
  EnvDefault& operator=(const EnvDefault&) = delete;

 private:
  const char* name_;
  bool set_;
};

// SDL's video start-up on X11 makes ready for typed text, which the game never takes: it
// opens an X input method, which parses the locale's whole compose table (some 6 000
// lines, 8 to 12 ms), and looks for IBus on the session bus, where a process without a
// bus address makes libdbus spawn dbus-launch to start a bus of its own that no input
// method or screensaver is on. The keys the game reads (F11, Alt+Enter) are never
// composed, and the screensaver is still held off through X. Set for the start-up only,
// so nothing started later (a browser for a link) inherits them.
bool StartVideo() {
  EnvDefault noCompose("XCOMPOSEFILE", "/dev/null");
  EnvDefault noBusLaunch("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

class SdlWindowBackend : public VideoBackend {
 public:
  explicit SdlWindowBackend(std::function<void()> afterFirstPresent)
      : afterFirstPresent_(std::move(afterFirstPresent)) {}
  ~SdlWindowBackend() override {
    writer_.Flush();
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Open(const std::string& contentRoot, int w, int h, bool fullScreen, std::string& error) {
    SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
    // A swipe may run off the window and back: keep getting the mouse while a button is down.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    if (!StartVideo()) {
      error = std::string("no display available (") + SDL_GetError() + "); run with --headless to play without a window";
      return false;
    }
    videoStarted_ = true;
    // With no display SDL quietly falls back to its invisible offscreen driver; a window
    // nobody can see is only wanted when asked for by name (SDL_VIDEODRIVER).
    const char* current = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool invisible = current && (SDL_strcmp(current, "offscreen") == 0 || SDL_strcmp(current, "dummy") == 0);
    if (SDL_GetNumVideoDisplays() < 1 || (invisible && !(asked && *asked))) {
      error = "no display available (set DISPLAY or WAYLAND_DISPLAY); run with --headless to play without a window";
      return false;
    }
    // The invisible drivers' made-up 1024x768 desktop is no reason to shrink the window
    // asked for (benchmarks and tests draw at 1920x1080 on them).
    if (!invisible) FitToDisplay(w, h);
    fullScreen_ = fullScreen;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool softwareAsked = driver && SDL_strcasecmp(driver, "software") == 0;
    if (!softwareAsked && MayHaveGpu()) {
      if (!CreateWindow(w, h, error)) return false;
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (renderer_ && IsSoftwareGl(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
      if (!renderer_) {
        // Start again with a window that never had a GL context.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
      }
    }
    if (!renderer_) {
      // Without this SDL presents the software frame through OpenGL, pulling in Mesa's
      // llvmpipe: several times the memory and a slower first frame.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      if (!CreateWindow(w, h, error)) return false;
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
      error = std::string("cannot create a renderer (") + SDL_GetError() + "); run with --headless to play without a window";
      return false;
    }
    drawer_ = MakeSdlDrawer(renderer_, contentRoot);
    UpdateSize();
    lastPoll_ = SDL_GetPerformanceCounter();
    return true;
  }

  void PollEvents(PointerFrame& pointer, WindowEvents& events) override {
    events = WindowEvents{};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: events.quit = true; break;
        case SDL_WINDOWEVENT: OnWindowEvent(e.window, events); break;
        case SDL_KEYDOWN: OnKey(e.key); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: drawer_->DropTextures(); break;
        default: pointer_.Handle(e); break;
      }
    }
    // Outside the window a let-go may not reach us (no capture on this desktop): ask the
    // system whether the button is still down.
    if (pointer_.MouseHeld() && SDL_GetMouseFocus() != window_ &&
        !(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK))
      pointer_.MouseReleasedElsewhere();
    UpdateSize();
    bool hidden = minimised_ || windowHidden_ || unfocused_;
    if (hidden && !reportedHidden_) events.hidden = true;
    if (!hidden && reportedHidden_) events.visibleAgain = true;
    reportedHidden_ = hidden;

    Uint64 now = SDL_GetPerformanceCounter();
    float dt = float(double(now - lastPoll_) / double(SDL_GetPerformanceFrequency()));
    lastPoll_ = now;
    pointer_.EndFrame(dt, pointer);
  }

  int width() const override { return renderW_; }
  int height() const override { return renderH_; }

  // A size of 0 x 0 gives the render size back to the window.
  bool isFullScreen() const override { return fullScreen_; }

  void SetRenderSize(int w, int h, bool fullScreen) override {
    bool fixed = w > 0 && h > 0;
    logicalW_ = logicalH_ = 0;
    if (fixed) FitWideView(w, h, logicalW_, logicalH_);
    SetFullScreen(fullScreen);
    if (fixed && !fullScreen) {
      // A window that asks for a size gets it when the desktop has room.
      int fw = logicalW_, fh = logicalH_;
      FitToDisplay(fw, fh);
      if (fw == logicalW_ && fh == logicalH_) SDL_SetWindowSize(window_, fw, fh);
    }
    UpdateSize();
  }

  // Minimised or hidden windows skip drawing, unless a screenshot is waiting.
  bool WantsFrame() const override { return !(minimised_ || windowHidden_) || !pendingShots_.empty(); }

  void Render(const DrawList& list) override {
    drawer_->Draw(list);
    for (const auto& [path, who] : pendingShots_) {
      SDL_Surface* frame = drawer_->ReadFrame();
      if (frame) {
        writer_.Write(frame, path, who == ScreenshotFor::CommandLine);
      } else {
        std::fprintf(stderr, "orvelle: cannot read the frame for %s: %s\n", EscapeInvalidUtf8(path).c_str(), SDL_GetError());
        if (who == ScreenshotFor::CommandLine) ++unreadShots_;
        else writer_.MarkFailed(path);
      }
    }
    pendingShots_.clear();
  }

  void RequestScreenshot(const std::string& path, ScreenshotFor who) override {
    if (who == ScreenshotFor::Game) writer_.Forget(path);
    pendingShots_.emplace_back(path, who);
  }
  int FailedScreenshots() const override { return writer_.failures() + unreadShots_; }
  bool ScreenshotFailed(const std::string& path) const override { return writer_.Failed(path); }
  void Present() override {
    SDL_RenderPresent(renderer_);
    if (afterFirstPresent_) std::exchange(afterFirstPresent_, nullptr)();
  }
  void SetClipboardText(const std::string& text) override {
    if (SDL_SetClipboardText(text.c_str()) != 0)
      std::fprintf(stderr, "orvelle: cannot set the clipboard: %s\n", SDL_GetError());
  }
  void FlushScreenshots() override { writer_.Flush(); }

 private:
  bool CreateWindow(int w, int h, std::string& error) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullScreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
      error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless to play without a window";
      return false;
    }
    // Small enough for any laptop, big enough for the battle's text to stay readable.
    int minW = kMinWindowW, minH = kMinWindowH;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
      minW = std::min(minW, usable.w), minH = std::min(minH, usable.h);
    SDL_SetWindowMinimumSize(window_, minW, minH);
    return true;
  }

  // Shrinks w x h (keeping its shape) to fit the usable desktop.
  static void FitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (w <= 0 || h <= 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    double s = std::min({1.0, double(usable.w) / w, double(usable.h) / h});
    w = std::max(1, int(w * s));
    h = std::max(1, int(h * s));
  }

  void SetFullScreen(bool on) {
    if (on == fullScreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullScreen_ = on;
  }

  // The view is the fixed render size, or else the window's own pixels, narrowed to 16:9
  // when the window is narrower. Either way SDL's logical size letterboxes it into the
  // window (bars top and bottom, or at the sides) and maps mouse and finger events into it.
  void UpdateSize() {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    SDL_GetWindowSize(window_, &winW, &winH);
    if (outW <= 0 || outH <= 0) return;  // nothing to draw into (yet): keep the last view
    int viewW = logicalW_, viewH = logicalH_;
    if (logicalW_ <= 0) FitWideView(outW, outH, viewW, viewH);
    bool boxed = logicalW_ > 0 || viewW != outW || viewH != outH;
    int boxW = boxed ? viewW : 0, boxH = boxed ? viewH : 0;
    if (boxW != boxW_ || boxH != boxH_) {
      SDL_RenderSetLogicalSize(renderer_, boxW, boxH);
      boxW_ = boxW, boxH_ = boxH;
    }
    renderW_ = viewW;
    renderH_ = viewH;
    // Unboxed, mouse events come in window points, which a high-dpi display packs with
    // more pixels; boxed, SDL has mapped them into the view already.
    float sx = 1, sy = 1;
    if (!boxed && winW > 0 && winH > 0) sx = float(outW) / float(winW), sy = float(outH) / float(winH);
    pointer_.SetScale(sx, sy, float(renderW_), float(renderH_));
  }

  void OnWindowEvent(const SDL_WindowEvent& w, WindowEvents& events) {
    switch (w.event) {
      case SDL_WINDOWEVENT_CLOSE: events.quit = true; break;
      case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
      case SDL_WINDOWEVENT_HIDDEN: windowHidden_ = true; break;
      case SDL_WINDOWEVENT_SHOWN: windowHidden_ = false; break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        unfocused_ = true;
        pointer_.ReleaseAll();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
      default: break;
    }
  }

  void OnKey(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    bool enter = k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER;
    if (k.keysym.sym == SDLK_F11 || (enter && (k.keysym.mod & KMOD_ALT))) SetFullScreen(!fullScreen_);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool videoStarted_ = false;
  std::unique_ptr<FrameDrawer> drawer_;
  PointerTracker pointer_;
  int renderW_ = 0, renderH_ = 0;
  int logicalW_ = 0, logicalH_ = 0;  // a fixed render size (0: follow the window)
  int boxW_ = 0, boxH_ = 0;          // the logical size SDL letterboxes (0: none)
  bool fullScreen_ = false;
  bool minimised_ = false, windowHidden_ = false, unfocused_ = false, reportedHidden_ = false;
  Uint64 lastPoll_ = 0;
  std::vector<std::pair<std::string, ScreenshotFor>> pendingShots_;
  int unreadShots_ = 0;
  ScreenshotWriter writer_;
  std::function<void()> afterFirstPresent_;
};

}  // namespace

std::unique_ptr<VideoBackend> MakeSdlWindowBackend(const std::string& contentRoot, int w, int h, bool fullScreen,
                                                   std::string& error, std::function<void()> afterFirstPresent) {
  auto backend = std::make_unique<SdlWindowBackend>(std::move(afterFirstPresent));
  if (!backend->Open(contentRoot, w, h, fullScreen, error)) return nullptr;
  return backend;
}

}  // namespace orv
