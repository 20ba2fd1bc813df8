// Orvelle's command line: plays in a window, or runs headless as the test driver.
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "boot/backends.h"
#include "boot/content_check.h"
#include "cli/options.h"
#include "engine/core/engine.h"
#include "services/start_up.h"

namespace {

std::string DefaultContentDir(const char* argv0) {
  std::error_code ec;
  if (const char* env = std::getenv("ORVELLE_CONTENT"); env && *env) return env;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) exe = argv0;
  for (auto candidate : {exe.parent_path().parent_path() / "share/orvelle/content",
                         std::filesystem::path(ORVELLE_SOURCE_CONTENT_DIR), std::filesystem::path(ORVELLE_CONTENT_DIR)})
    if (std::filesystem::is_directory(candidate / "scenes", ec)) return candidate.string();
  return ORVELLE_CONTENT_DIR;
}

int Fail(const std::string& message) {
  std::cerr << "orvelle: " << message << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Pictures (sprites, text lines, sound) are large and come and go with the scenes. glibc
  // would raise its mmap threshold past each size freed and keep such blocks in the heap
  // for good; a fixed threshold gives every large block back to the system when it goes.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  using Action = orv::cli::CommandLine::Action;
  orv::cli::CommandLine line = orv::cli::Parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
  switch (line.action) {
    case Action::Help: std::cout << orv::cli::Usage(); return 0;
    case Action::Version: std::cout << "orvelle " << ORVELLE_VERSION << "\n"; return 0;
    case Action::Error: return Fail(line.error);
    case Action::Run: break;
  }
  orv::EngineOptions& opt = line.engine;
  if (opt.contentDir.empty()) opt.contentDir = DefaultContentDir(argv[0]);
  const bool debugMenu = line.debugMenu, debugText = line.debugText;
  std::string jumpTo = line.jumpTo;

  orv::RegisterGameComponents();
  orv::ResetGameStatics();
  std::string error;
  std::unique_ptr<orv::Engine> engine = orv::CreateEngine(opt, error);
  if (!engine) return Fail(error);
  try {
    if (line.checkContent) {
      std::string report;
      if (!orv::CheckContent(*engine, report)) return Fail(report);
      std::cout << report << "\n";
      return 0;
    }
    if (!orv::CheckFonts(engine->content(), error)) return Fail(error);
    orv::EngineWorld& world = engine->world();
    world.sceneTraceFields = [] { return orv::GlobalStateForTrace(); };
    if (!jumpTo.empty() && !(engine->content().SceneExists(jumpTo) && orv::StartUp::CanJumpTo(jumpTo)))
      return Fail("--scene: cannot start at \"" + jumpTo + "\" (one of " + orv::StartUp::JumpScenesText() + ")");
    // --scene boots into the debug menu, which jumps at once, its row preparing the run's
    // state; a later boot of the same run just shows the menu.
    bool debugBoot = debugMenu || !jumpTo.empty();
    world.beforeSceneAwake = [debugBoot, debugText, jumpTo](const std::string& scene,
                                                            const std::vector<orv::GameObject*>& roots) mutable {
      if (scene != "StartUp") return;
      for (orv::GameObject* r : roots)
        if (auto* boot = r->GetComponentInChildren<orv::StartUp>()) {
          if (debugBoot) boot->DebugMode = true;
          if (debugText) boot->DebugTextMode = true;
          boot->JumpScene = jumpTo;
          jumpTo.clear();
        }
    };
    if (line.autoplay) engine->AddInputDriver(orv::MakeAutoplay(line.bot));
    int status = orv::RunEngine(*engine);
    engine->PrepareForExit();
    return status;
  } catch (const orv::ContentError& e) {
    engine->Finish("error");
    return Fail(e.what());
  } catch (const std::exception& e) {
    engine->Finish("error");
    return Fail(std::string("content: ") + e.what());
  }
}
