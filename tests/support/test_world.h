#pragma once
// A headless world on a scratch content folder, for tests that drive frames by hand.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace orv::test {

// A content folder under the test's temp dir; files are written as given.
class ScratchContent {
 public:
  ScratchContent();
  ~ScratchContent();
  const std::string& root() const { return root_; }
  void Write(const std::string& relative, const std::string& text);
  void Scene(const std::string& name, const nlohmann::json& objects);
  void Template(const std::string& name, const nlohmann::json& object);

 private:
  std::string root_;
};

// The repository's own content folder.
std::string GameContentDir();

// An engine over headless backends. Frames are stepped with Step().
class TestEngine {
 public:
  explicit TestEngine(const std::string& contentDir, EngineOptions options = {});
  ~TestEngine();
  EngineWorld& world() { return engine_->world(); }
  Engine& engine() { return *engine_; }
  void Boot(const std::string& scene);
  // Runs n frames with the given pointer state (headless: the pointer is ours).
  void Step(int n = 1);
  void Press(float x, float y);    // pointer down this frame
  void Release();
  void Hold(float x, float y);
  // Held, moving along `path` (screen pixels) during the next frame, ending at its last point.
  void HoldAlong(const std::vector<Vec2>& path);
  std::vector<nlohmann::json> trace;

 private:
  std::unique_ptr<Engine> engine_;
  struct Pointer;
  std::unique_ptr<Pointer> pointer_;
};

}  // namespace orv::test
