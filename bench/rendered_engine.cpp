#include "rendered_engine.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "engine/headless/null_audio.h"
#include "engine/sdl/desktop_services.h"
#include "engine/sdl/sdl_window.h"

namespace orv::bench {
namespace {

// The window, drawing only while asked to. The engine runs on the headless clock, whose
// screen fixes the render size the game asks for; a window's screen keeps following the
// window when asked for its own size and leaves full screen to the player: that is done
// here, so the window is sized as in a windowed run.
class SometimesDrawnWindow : public VideoBackend {
 public:
  SometimesDrawnWindow(std::unique_ptr<VideoBackend> window, std::shared_ptr<bool> drawing)
      : window_(std::move(window)), drawing_(std::move(drawing)) {}

  void PollEvents(PointerFrame& pointer, WindowEvents& events) override { window_->PollEvents(pointer, events); }
  int width() const override { return window_->width(); }
  int height() const override { return window_->height(); }
  void SetRenderSize(int w, int h, bool) override {
    const bool own = w == window_->width() && h == window_->height();
    window_->SetRenderSize(own ? 0 : w, own ? 0 : h, window_->isFullScreen());
  }
  bool isFullScreen() const override { return window_->isFullScreen(); }
  bool WantsFrame() const override { return *drawing_ && window_->WantsFrame(); }
  void Render(const DrawList& list) override { window_->Render(list); }
  void RequestScreenshot(const std::string& path, ScreenshotFor who) override { window_->RequestScreenshot(path, who); }
  int FailedScreenshots() const override { return window_->FailedScreenshots(); }
  bool ScreenshotFailed(const std::string& path) const override { return window_->ScreenshotFailed(path); }
  void Present() override {
    if (*drawing_) window_->Present();
  }
  void SetClipboardText(const std::string& text) override { window_->SetClipboardText(text); }
  void FlushScreenshots() override { window_->FlushScreenshots(); }

 private:
  std::unique_ptr<VideoBackend> window_;
  std::shared_ptr<bool> drawing_;
};

class SometimesDrawnBackends : public Backends {
 public:
  explicit SometimesDrawnBackends(std::shared_ptr<bool> drawing) : drawing_(std::move(drawing)) {}
  std::unique_ptr<VideoBackend> OpenVideo(const EngineOptions& o, std::string& error) override {
    auto window = MakeSdlWindowBackend(o.contentDir, o.screenW, o.screenH, false, error);
    if (!window) return nullptr;
    return std::make_unique<SometimesDrawnWindow>(std::move(window), drawing_);
  }
  // Silence: no mixing thread takes the core from the frame being timed.
  std::unique_ptr<AudioBackend> OpenAudio(const EngineOptions&) override { return MakeNullAudioBackend(); }
  std::unique_ptr<TextMetrics> MakeTextMetrics() override { return MakeTtfTextMetrics(); }
  std::unique_ptr<Services> MakeServices(const EngineOptions& o, VideoBackend* video, Sinks sinks) override {
    auto services = std::make_unique<DesktopServices>(std::move(sinks.log), std::move(sinks.trace), video, o.lang, true);
    services->SetErrorLog(std::move(sinks.errorLog));
    return services;
  }

 private:
  std::shared_ptr<bool> drawing_;
};

}  // namespace

RenderedEngine::RenderedEngine(int w, int h, std::unique_ptr<InputDriver> player) : drawing_(std::make_shared<bool>(false)) {
  RegisterGameComponents();
  ResetGameStatics();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  EngineOptions o;
  o.headless = true;  // the fixed clock; the backends above are a window's
  o.paced = false;
  o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
  o.lang = "en";
  o.screenW = w;
  o.screenH = h;
  SometimesDrawnBackends backends(drawing_);
  std::string error;
  engine_ = Engine::Create(o, backends, error);
  if (!engine_) throw std::runtime_error(error);
  engine_->AddInputDriver(player ? std::move(player) : MakeAutoplay());
  engine_->Boot();
  if (engine_->world().screen().width() != w || engine_->world().screen().height() != h)
    throw std::runtime_error("the window is not " + std::to_string(w) + "x" + std::to_string(h));
}

RenderedEngine::~RenderedEngine() = default;

}  // namespace orv::bench
