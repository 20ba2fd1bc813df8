#include "engine/core/engine.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/headless/headless_video.h"
#include "engine/headless/null_audio.h"
#include "engine/sdl/desktop_services.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/sdl_window.h"

namespace orv {

void RegisterEngineComponents();

namespace {

class EngineScreen : public Screen {
 public:
  EngineScreen(VideoBackend& video, bool headless) : video_(video), headless_(headless) {}
  void SetWorld(EngineWorld* world) { world_ = world; }
  int width() const override { return video_.width(); }
  int height() const override { return video_.height(); }
  int currentResolutionWidth() const override { return video_.displayWidth(); }
  void SetResolution(int w, int h, bool fullScreen, int /*refreshRate*/) override {
    if (w <= 0 || h <= 0) return;
    if (headless_) {
      video_.SetRenderSize(w, h, fullScreen);
    } else if (w == video_.width() && h == video_.height()) {
      // On a desktop the window is the screen: a request for its own size keeps the
      // render size following the window, and full screen stays the player's choice
      // (F11), not something every boot forces on.
      video_.SetRenderSize(0, 0, video_.isFullScreen());
    } else {
      video_.SetRenderSize(w, h, video_.isFullScreen());
    }
    if (world_) world_->Trace("resolution", {{"w", video_.width()}, {"h", video_.height()}});
  }
  int targetFrameRate() const override { return fps_; }
  void SetTargetFrameRate(int fps) override { fps_ = fps; }

 private:
  VideoBackend& video_;
  EngineWorld* world_ = nullptr;
  bool headless_;
  int fps_ = 60;
};

class ScriptedDriver : public InputDriver {
 public:
  ScriptedDriver(std::vector<InputLine> lines, bool alongsideBot) : ptr_(std::move(lines)), ownOnly_(alongsideBot) {}
  bool Drive(World& world, PointerState& pointer) override {
    PointerFrame frame;
    frame.held = pointer.held;
    frame.position = pointer.position;
    if (!ptr_.Apply(static_cast<EngineWorld&>(world), frame, ownOnly_)) return false;
    pointer.held = frame.held;
    pointer.position = frame.position;
    return true;
  }
  void SetAlongsideBot(bool v) { ownOnly_ = v; }

 private:
  ScriptedPointer ptr_;
  bool ownOnly_;
};

}  // namespace

std::unique_ptr<Engine> Engine::Create(const EngineOptions& options, std::string& error) {
  static bool registered = false;
  if (!registered) {
    RegisterEngineComponents();
    registered = true;
  }
  std::unique_ptr<Engine> e(new Engine());
  e->options_ = options;
  std::string root = options.contentDir;
  std::error_code ec;
  if (!std::filesystem::is_directory(root + "/scenes", ec)) {
    error = "content folder not found: " + root + " (expected " + root + "/scenes; use --content DIR)";
    return nullptr;
  }
  e->content_ = std::make_unique<Content>(root);
  int w = options.screenW, h = options.screenH;
  if (options.headless) {
    e->video_ = MakeHeadlessVideoBackend(root, w > 0 ? w : 1920, h > 0 ? h : 1080);
    e->audio_ = MakeNullAudioBackend();
  } else {
    e->video_ = MakeSdlWindowBackend(root, w > 0 ? w : 1280, h > 0 ? h : 720, options.fullscreen, error);
    if (!e->video_) return nullptr;
    std::string audioError;
    e->audio_ = MakeMixerAudioBackend(audioError);
    if (!e->audio_) {
      std::cerr << "orvelle: no sound (" << audioError << "); playing on silently\n";
      e->audio_ = MakeNullAudioBackend();
    }
  }
  e->metrics_ = MakeTtfTextMetrics();
  if (!options.traceFile.empty()) {
    if (options.traceFile == "-") {
      e->traceStdout_ = true;
    } else {
      e->traceOut_.open(options.traceFile, std::ios::trunc);
      if (!e->traceOut_) {
        error = "cannot write the trace file " + options.traceFile;
        return nullptr;
      }
    }
  }
  Engine* raw = e.get();
  auto services = std::make_unique<DesktopServices>(
      [raw](const std::string& line) { raw->world_->Log(line); },
      [raw](const std::string& event, nlohmann::json fields) { raw->world_->Trace(event, std::move(fields)); },
      e->video_.get(), options.lang, options.headless);
  services->SetErrorLog([raw](const std::string& line) { raw->world_->LogError(line); });
  e->services_ = std::move(services);
  e->world_ = std::make_unique<EngineWorld>(*e->content_, *e->video_, *e->audio_, *e->services_, *e->metrics_);
  auto screen = std::make_unique<EngineScreen>(*e->video_, options.headless);
  screen->SetWorld(e->world_.get());
  e->world_->SetScreen(std::move(screen));
  e->world_->rules().Seed(options.seed);
  e->world_->looks().Seed(options.seed * 7919u + 17u);
  e->world_->traceSink = [raw](const nlohmann::json& line) { raw->WriteTrace(line); };
  // A player's terminal is not a debug console: diagnostics stay in the trace unless
  // asked for; a line that reports a failure is always shown.
  e->world_->logSink = [verbose = options.verbose](const std::string& line, bool failure) {
    if (failure || verbose) std::cerr << line << "\n";
  };
  if (!options.inputFile.empty()) {
    std::vector<InputLine> lines;
    if (!ParseInputFile(options.inputFile, lines, error)) return nullptr;
    e->drivers_.push_back(std::make_unique<ScriptedDriver>(std::move(lines), false));
  }
  return e;
}

void Engine::AddInputDriver(std::unique_ptr<InputDriver> driver) {
  for (auto& d : drivers_)
    if (auto* scripted = dynamic_cast<ScriptedDriver*>(d.get())) scripted->SetAlongsideBot(true);
  drivers_.push_back(std::move(driver));
}

Engine::~Engine() {
  if (video_) video_->FlushScreenshots();
  world_.reset();
}

void Engine::WriteTrace(const nlohmann::json& line) {
  if (traceStdout_) std::cout << line.dump() << "\n";
  else if (traceOut_.is_open()) traceOut_ << line.dump() << "\n";
}

void Engine::Boot() { world_->BootScene(options_.firstScene); }

bool Engine::Frame() {
  EngineWorld& w = *world_;
  // 1. Input: the platform's events, then whoever plays instead of a finger.
  // Reused each frame, so a held finger costs no allocation.
  PointerFrame& pointer = pointer_;
  pointer.held = false;
  pointer.touches.clear();
  WindowEvents events;
  video_->PollEvents(pointer, events);
  if (events.quit) {
    stopReason_ = "quit";
    return false;
  }
  if (events.hidden && !hidden_) {
    hidden_ = true;
    audio_->PauseAll(true);  // no music from a minimised window
  }
  if (events.visibleAgain && hidden_) {
    hidden_ = false;
    audio_->PauseAll(false);
  }
  // The scripted lines first: with a bot playing they own only their frames.
  PointerState driven{pointer.held, pointer.position};
  for (auto& d : drivers_)
    if (d->Drive(w, driven)) {
      // A driven pointer stands in for the finger: one touch while held.
      pointer.held = driven.held;
      pointer.position = driven.position;
      pointer.touches.clear();
      if (driven.held) {
        Touch t;
        t.position = driven.position;
        t.phase = TouchPhase::Moved;
        pointer.touches.push_back(t);
      }
      break;
    }
  float dt;
  int fps = w.screen().targetFrameRate() > 0 ? w.screen().targetFrameRate() : 60;
  if (options_.headless) {
    dt = 1.f / float(fps);  // fixed: the same seed and input give the same run
  } else {
    uint64_t now = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
    uint64_t frameUs = uint64_t(1000000 / fps);
    if (options_.paced && lastTicks_ && now - lastTicks_ < frameUs) {
      std::this_thread::sleep_for(std::chrono::microseconds(frameUs - (now - lastTicks_)));
      now = lastTicks_ + frameUs;
    }
    dt = lastTicks_ ? std::min(0.1f, float(now - lastTicks_) / 1e6f) : 1.f / float(fps);
    lastTicks_ = now;
  }
  w.BeginFrame(pointer, dt);
  // 2. Start what has not started, in creation order.
  w.StartPending();
  // 3. Update, scene order then component order.
  w.UpdateAll();
  // 4. Background routines (scene loading).
  w.StepBackground();
  // 5. Animators, firing animation events.
  w.AdvanceAnimators();
  audio_->Advance(dt);
  // 6. LateUpdate.
  w.LateUpdateAll();
  // 7. Destroys: the delayed ones that are due, then the queue.
  w.FlushDestroys();
  // 8. A requested scene change takes effect before the next frame.
  w.ApplySceneChange();
  // 9. Render, screenshots, present.
  for (auto& [frame, file] : options_.screenshots)
    if (frame == w.frame()) video_->RequestScreenshot(file);
  if (video_->WantsFrame()) {
    w.BuildDrawList(drawList_);
    video_->Render(drawList_);
  }
  video_->Present();

  if (options_.maxFrames >= 0 && w.frame() >= options_.maxFrames) {
    stopReason_ = "frames";
    return false;
  }
  if (!stopReason_.empty()) return false;
  return true;
}

int Engine::Run() {
  if (!options_.untilScene.empty()) {
    auto previous = world_->onSceneLoaded;
    world_->onSceneLoaded = [this, previous](const std::string& scene) {
      if (previous) previous(scene);
      if (scene == options_.untilScene && ++untilSeen_ >= options_.untilCount) stopReason_ = "until";
    };
  }
  Boot();
  while (Frame()) {
  }
  Finish(stopReason_.empty() ? "end" : stopReason_);
  return 0;
}

namespace {
// The process's peak resident memory in kilobytes (Linux), or 0 when unknown.
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}
}  // namespace

void Engine::Finish(const std::string& reason) {
  if (finished_) return;
  finished_ = true;
  video_->FlushScreenshots();
  world_->Trace("exit", {{"frames", world_->frame()}, {"reason", reason}, {"peakRssKb", PeakResidentKb()}});
  if (traceOut_.is_open()) traceOut_.flush();
  std::cout.flush();
}

}  // namespace orv
