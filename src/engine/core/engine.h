#pragma once
// The engine: one loop, one thread. Frame() runs the steps of a frame in their fixed
// order; a phone or browser build can call it from its own loop.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend.h"
#include "engine/core/content.h"
#include "engine/core/engine_world.h"
#include "engine/core/scripted_input.h"
#include "platform/input_driver.h"

namespace orv {

struct EngineOptions {
  bool headless = false;
  int64_t maxFrames = -1;     // stop after this many frames (-1 = run on)
  std::string untilScene;     // stop when this scene has loaded `untilCount` times
  int untilCount = 1;
  uint32_t seed = 1;
  std::string lang;           // BCP 47 tag standing in for the system language
  int screenW = 0, screenH = 0;  // 0 = the backend's default
  std::string inputFile;
  std::string traceFile;      // "-" = standard output
  std::vector<std::pair<int64_t, std::string>> screenshots;
  std::string contentDir;
  std::string firstScene = "StartUp";
  bool fullscreen = false;
  bool verbose = false;  // diagnostic lines on stderr too (failures always are)
  bool paced = true;  // a window waits out the rest of each frame's time (benchmarks time the work alone)
  // Effects already rendered, shared with other engines of this process (tests); null:
  // the engine renders its own.
  std::shared_ptr<RenderedSounds> renderedSounds;
};

// What a run plays on: a screen, sound, a text measure and the outside services. The
// program chooses them (src/boot), so the core names no backend.
class Backends {
 public:
  struct Sinks {
    std::function<void(const std::string&)> log, errorLog;
    std::function<void(const std::string&, nlohmann::json)> trace;
  };
  virtual ~Backends() = default;
  // The screen; null with a one-line reason in `error` when it cannot open.
  virtual std::unique_ptr<VideoBackend> OpenVideo(const EngineOptions& options, std::string& error) = 0;
  // The sound; never null (silence when there is no device).
  virtual std::unique_ptr<AudioBackend> OpenAudio(const EngineOptions& options) = 0;
  virtual std::unique_ptr<TextMetrics> MakeTextMetrics() = 0;
  // The outside services, reporting through `sinks` (called once the world exists).
  virtual std::unique_ptr<Services> MakeServices(const EngineOptions& options, VideoBackend* video, Sinks sinks) = 0;
};

class Engine {
 public:
  // Opens `backends`; on failure returns null with a one-line message in `error`.
  static std::unique_ptr<Engine> Create(const EngineOptions& options, Backends& backends, std::string& error);
  ~Engine();

  EngineWorld& world() { return *world_; }
  Content& content() { return *content_; }
  const EngineOptions& options() const { return options_; }
  // Adds a player (the autoplay bot). Scripted input lines still win on their frames.
  void AddInputDriver(std::unique_ptr<InputDriver> driver);

  // Loads the first scene. Throws ContentError on broken content.
  void Boot();
  // One frame; returns false once the run should end.
  bool Frame();
  // Runs frames until the end; returns the process exit status.
  int Run();
  // Run's parts, for a loop someone else drives (the browser's, a frame per call):
  // Start() once, Frame() until it returns false, then End() for the exit status.
  void Start();
  int End();
  // Writes the final trace line.
  void Finish(const std::string& reason);
  // The process ends when this engine goes: its backends may leave to the exit what it
  // releases anyway (the sound device, whose close waits out a buffer of sound).
  void PrepareForExit();
  const std::string& stopReason() const { return stopReason_; }

 private:
  Engine() = default;
  void WriteTrace(const nlohmann::json& line);
  // Remembers the first failed trace write and stops the run at the end of the frame.
  void TraceFailed(int err);
  void TracePointer(const PointerFrame& pointer, float dt);

  EngineOptions options_;
  std::unique_ptr<Content> content_;
  std::unique_ptr<VideoBackend> video_;
  // After content_: the mixer plays clips in place, so it must stop before they are freed.
  std::unique_ptr<AudioBackend> audio_;
  std::unique_ptr<TextMetrics> metrics_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<EngineWorld> world_;
  std::vector<std::unique_ptr<InputDriver>> drivers_;
  std::FILE* trace_ = nullptr;  // opened at the first line (stdout for "-")
  std::string traceError_;
  int untilSeen_ = 0;
  std::string stopReason_;
  bool hidden_ = false;
  uint64_t lastTicks_ = 0;
  DrawList drawList_;
  PointerFrame pointer_;
  bool tracedHeld_ = false;
  Vec2 tracedPos_;
  bool finished_ = false;
};

}  // namespace orv
