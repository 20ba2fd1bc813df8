/*
 * Runs the engine on headless backends with a pointer the test controls, and writes throwaway
 * content folders for it to load. A test fills a folder with scenes and templates, builds an
 * engine on its root, boots a scene and then steps frames. Pointer calls just store a state, which
 * the engine picks up through an input driver in its next frame. Trace lines collect in `trace`
 * for the test to read, and the game's statics are reset before an engine is built and again after
 * it is destroyed.
 */
#include "support/test_world.h"

#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "app/game_components.h"
#include "boot/backends.h"

namespace orv::test {

namespace fs = std::filesystem;

ScratchContent::ScratchContent() {
  // A random number in the name keeps test processes running side by side out of each other's
  // folders.
  std::random_device rd;
  root_ = (fs::temp_directory_path() / ("orvelle-test-" + std::to_string(rd()))).string();
  fs::create_directories(root_ + "/scenes");
  fs::create_directories(root_ + "/templates");
  fs::create_directories(root_ + "/anim/clips");
  fs::create_directories(root_ + "/sound");
  Write("fonts.json",
        R"({"fonts": {"Sans": {"files": ["/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"], "face": 0}}})");
}

ScratchContent::~ScratchContent() {
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void ScratchContent::Write(const std::string& relative, const std::string& text) {
  fs::path p = fs::path(root_) / relative;
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before an
  // engine reads it.
  std::ofstream(p) << text;
}

void ScratchContent::Scene(const std::string& name, const nlohmann::json& objects) {
  Write("scenes/" + name + ".json", nlohmann::json{{"objects", objects}}.dump(2));
}

void ScratchContent::Template(const std::string& name, const nlohmann::json& object) {
  Write("templates/" + name + ".json", object.dump(2));
}

std::string GameContentDir() { return ORVELLE_SOURCE_CONTENT_DIR; }

struct TestEngine::Pointer : InputDriver {
  PointerState state;
  bool Drive(World&, PointerState& p) override {
    p = state;
    state.path.clear();  // a path is one frame's motion
    return true;
  }
};

TestEngine::TestEngine(const std::string& contentDir, EngineOptions options) {
  RegisterGameComponents();
  ResetGameStatics();
  // A test's engines render each effect once between them (a changed file renders again).
  static const auto rendered = std::make_shared<RenderedSounds>();
  if (!options.renderedSounds) options.renderedSounds = rendered;
  options.headless = true;
  options.contentDir = contentDir;
  std::string error;
  engine_ = CreateEngine(options, error);
  if (!engine_) throw std::runtime_error(error);
  pointer_.reset(new Pointer());
  Pointer* raw = pointer_.get();
  // The engine takes ownership of its drivers, so it gets this forwarder while the state stays in
  // pointer_, within reach of Press and Release.
  struct Forward : InputDriver {
    Pointer* p;
    explicit Forward(Pointer* q) : p(q) {}
    bool Drive(World& w, PointerState& s) override { return p->Drive(w, s); }
  };
  engine_->AddInputDriver(std::make_unique<Forward>(raw));
  world().traceSink = [this](const nlohmann::json& line) { trace.push_back(line); };
  world().sceneTraceFields = [] { return GlobalStateForTrace(); };
}

TestEngine::~TestEngine() {
  // The engine goes first, while pointer_ and `trace`, which its driver and trace sink refer to,
  // still exist.
  engine_.reset();
  ResetGameStatics();
}

void TestEngine::Boot(const std::string& scene) { world().BootScene(scene); }

void TestEngine::Step(int n) {
  for (int i = 0; i < n; ++i) engine_->Frame();
}

void TestEngine::Press(float x, float y) {
  pointer_->state = {true, {x, y}};
}
void TestEngine::Hold(float x, float y) { pointer_->state = {true, {x, y}}; }
void TestEngine::HoldAlong(const std::vector<Vec2>& path) {
  // An empty path has no last point, so the call leaves the pointer as it was.
  if (path.empty()) return;
  pointer_->state = {true, path.back(), path};
}
void TestEngine::Release() { pointer_->state.held = false; }

}  // namespace orv::test
