#include "engine/core/engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "engine/core/safe_file.h"

namespace orv {

void RegisterEngineComponents();

namespace {

class EngineScreen : public Screen {
 public:
  EngineScreen(VideoBackend& video, bool headless) : video_(video), headless_(headless) {}
  void SetWorld(EngineWorld* world) { world_ = world; }
  int width() const override { return video_.width(); }
  int height() const override { return video_.height(); }
  // The swipe rules measure against "the display". On a phone that is the screen the game
  // is drawn on; on a desktop it is the window's drawing area (the display in full screen).
  // Either way it is the size the game is rendered at, not the monitor behind a window.
  int currentResolutionWidth() const override { return video_.width(); }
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

// Why the trace cannot go to `path`, or "". Looks without opening: opening for writing
// would truncate an existing trace, or wait for a FIFO's reader.
std::string CheckTraceTarget(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EscapeInvalidUtf8(path) + " is a folder";
    if (access(path.c_str(), W_OK) != 0) return "cannot write " + EscapeInvalidUtf8(path) + ": " + std::strerror(errno);
    return "";
  }
  if (errno != ENOENT) return "cannot look at " + EscapeInvalidUtf8(path) + ": " + std::strerror(errno);
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot create " + EscapeInvalidUtf8(path) + ": " + std::strerror(errno);
  return "";
}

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

std::unique_ptr<Engine> Engine::Create(const EngineOptions& options, Backends& backends, std::string& error) {
  // The built-in types every scene may name. Registering replaces an entry of the same
  // name, so each engine makes sure of them without a flag of its own.
  RegisterEngineComponents();
  std::unique_ptr<Engine> e(new Engine());
  e->options_ = options;
  std::string root = options.contentDir;
  std::error_code ec;
  if (!std::filesystem::is_directory(root + "/scenes", ec)) {
    error = "content folder not found: " + root + " (expected " + root + "/scenes; use --content DIR)";
    return nullptr;
  }
  e->content_ = std::make_unique<Content>(root, options.renderedSounds);
  e->video_ = backends.OpenVideo(options, error);
  if (!e->video_) return nullptr;
  e->audio_ = backends.OpenAudio(options);
  e->content_->SetSamplesWanted(e->audio_->PlaysSamples());
  e->content_->RenderSoundsAhead();
  e->metrics_ = backends.MakeTextMetrics();
  if (!options.untilScene.empty() && !e->content_->SceneExists(options.untilScene)) {
    error = "--until: no scene named \"" + EscapeInvalidUtf8(options.untilScene) + "\" in " + EscapeInvalidUtf8(root);
    return nullptr;
  }
  for (const auto& shot : options.screenshots)
    if (std::string why = CheckWritableFile(shot.second); !why.empty()) {
      error = "--screenshot: " + why;
      return nullptr;
    }
  // Only looked at here: an existing trace is replaced once the run is accepted, when
  // the first line is written.
  if (!options.traceFile.empty() && options.traceFile != "-") {
    if (std::string why = CheckTraceTarget(options.traceFile); !why.empty()) {
      error = "--trace: " + why;
      return nullptr;
    }
  }
  // A reader that goes away (of standard output or a FIFO) must show as a failed write
  // we can report, not end the process without a word.
  if (!options.traceFile.empty()) std::signal(SIGPIPE, SIG_IGN);
  Engine* raw = e.get();
  Backends::Sinks sinks;
  sinks.log = [raw](const std::string& line) { raw->world_->Log(line); };
  sinks.errorLog = [raw](const std::string& line) { raw->world_->LogError(line); };
  sinks.trace = [raw](const std::string& event, nlohmann::json fields) { raw->world_->Trace(event, std::move(fields)); };
  e->services_ = backends.MakeServices(options, e->video_.get(), std::move(sinks));
  e->world_ = std::make_unique<EngineWorld>(*e->content_, *e->video_, *e->audio_, *e->services_, *e->metrics_);
  auto screen = std::make_unique<EngineScreen>(*e->video_, options.headless);
  screen->SetWorld(e->world_.get());
  e->world_->SetScreen(std::move(screen));
  e->world_->rules().Seed(options.seed);
  e->world_->looks().Seed(options.seed * 7919u + 17u);
  if (!options.traceFile.empty()) e->world_->traceSink = [raw](const nlohmann::json& line) { raw->WriteTrace(line); };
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
  if (trace_ && trace_ != stdout) std::fclose(trace_);
}

void Engine::PrepareForExit() { audio_->LeaveToProcessExit(); }

void Engine::TraceFailed(int err) {
  if (!traceError_.empty()) return;
  std::string where = options_.traceFile == "-" ? "standard output" : EscapeInvalidUtf8(options_.traceFile);
  traceError_ = "cannot write the trace to " + where + ": " + std::strerror(err);
  stopReason_ = "trace";
}

void Engine::WriteTrace(const nlohmann::json& line) {
  if (options_.traceFile.empty() || !traceError_.empty()) return;
  if (!trace_) {
    trace_ = options_.traceFile == "-" ? stdout : std::fopen(options_.traceFile.c_str(), "w");
    if (!trace_) return TraceFailed(errno);
  }
  // A byte that is not UTF-8 (a file name's) must not end the run: it shows as U+FFFD.
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  std::string text;
  // The memory figure is a measurement, not the run: last on its line, so runs compare
  // equal up to it.
  if (auto measured = line.find("peakRssKb"); measured != line.end()) {
    nlohmann::json rest = line;
    rest.erase("peakRssKb");
    text = rest.dump(-1, ' ', false, kReplace);
    text.insert(text.size() - 1, ",\"peakRssKb\":" + measured->dump());
  } else {
    text = line.dump(-1, ' ', false, kReplace);
  }
  text += '\n';
  if (std::fwrite(text.data(), 1, text.size(), trace_) != text.size()) TraceFailed(errno);
}

void Engine::Boot() {
  content_->Links();  // a broken links.json is a start-up error, not one at the first mail
  world_->BootScene(options_.firstScene);
}

// A person's pointer, while pressed and in the frame it is let go: where it is, how far it
// went since the last frame (along its path) and the frame's time, so a trace shows the
// speed each frame really saw. Scripted and autoplay input is not traced (it is the input).
void Engine::TracePointer(const PointerFrame& pointer, float dt) {
  if (pointer.held || tracedHeld_) {
    float length = 0;
    Vec2 from = tracedPos_;
    auto piece = [&](Vec2 to) {
      length += std::hypot(to.x - from.x, to.y - from.y);
      from = to;
    };
    for (Vec2 p : pointer.path) piece(p);
    piece(pointer.position);
    world_->Trace("pointer", {{"held", pointer.held},
                              {"x", pointer.position.x},
                              {"y", pointer.position.y},
                              {"path", length},
                              {"dt", dt}});
  }
  tracedHeld_ = pointer.held;
  tracedPos_ = pointer.position;
}

bool Engine::Frame() {
  EngineWorld& w = *world_;
  // 1. Input: the platform's events, then whoever plays instead of a finger.
  // Reused each frame, so a held finger costs no allocation.
  PointerFrame& pointer = pointer_;
  pointer.held = false;
  pointer.touches.clear();
  pointer.path.clear();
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
  bool platformPointer = true;
  for (auto& d : drivers_)
    if (d->Drive(w, driven)) {
      platformPointer = false;
      // A driven pointer stands in for the finger: one touch while held.
      pointer.held = driven.held;
      pointer.position = driven.position;
      pointer.path.assign(driven.path.begin(), driven.path.end());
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
  if (platformPointer) TracePointer(pointer, dt);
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
    if (frame == w.frame()) video_->RequestScreenshot(file, ScreenshotFor::CommandLine);
  if (video_->WantsFrame()) {
    w.UpdateViewExtent();  // a new scene's camera, or a new screen size, shows from this frame
    w.BuildDrawList(drawList_);
    video_->Render(drawList_);
  }
  video_->Present();
  // A windowed run is watched as it goes (a test follows its trace): hand each frame's
  // lines on. A headless run writes them when its buffer fills.
  if (!options_.headless && trace_ && std::fflush(trace_) != 0) TraceFailed(errno);

  if (options_.maxFrames >= 0 && w.frame() >= options_.maxFrames) {
    stopReason_ = "frames";
    return false;
  }
  if (!stopReason_.empty()) return false;
  return true;
}

int Engine::Run() {
  Start();
  while (Frame()) {
  }
  return End();
}

void Engine::Start() {
  if (!options_.untilScene.empty()) {
    auto previous = world_->onSceneLoaded;
    world_->onSceneLoaded = [this, previous](const std::string& scene) {
      if (previous) previous(scene);
      if (scene == options_.untilScene && ++untilSeen_ >= options_.untilCount) stopReason_ = "until";
    };
  }
  Boot();
}

int Engine::End() {
  Finish(stopReason_.empty() ? "end" : stopReason_);
  if (!traceError_.empty()) {
    std::cerr << "orvelle: " << traceError_ << "\n";
    return 1;
  }
  // Each picture that failed has said why on stderr already.
  if (video_->FailedScreenshots() > 0) return 1;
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
  if (trace_ && traceError_.empty() && std::fflush(trace_) != 0) TraceFailed(errno);
  std::cout.flush();
}

}  // namespace orv
