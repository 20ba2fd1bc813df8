// Orvelle's command line: plays in a window, or runs headless as the test driver.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/game_components.h"
#include "app/start_up.h"
#include "engine/core/engine.h"
#include "app/autoplay.h"
#include "engine/core/content_check.h"

namespace {

const char* kUsage =
    "usage: orvelle [--headless] [--frames N] [--until SCENE[:N]] [--seed N] [--lang CODE]\n"
    "               [--screen WxH] [--input FILE] [--trace FILE|-] [--screenshot FRAME:FILE]\n"
    "               [--debug-menu] [--debug-text] [--autoplay] [--content DIR] [--check-content]\n"
    "               [--autoplay-lose K] [--autoplay-give-up] [--fullscreen] [--scene NAME] [--verbose]\n"
    "               [--help] [--version]\n"
    "\n"
    "  --headless          run without a window or sound device (fixed 1/fps frame time)\n"
    "  --frames N          stop after N frames\n"
    "  --until SCENE[:N]   stop when SCENE has been loaded for the Nth time (default 1)\n"
    "  --seed N            seed of the game's random draws (default 1)\n"
    "  --lang CODE         stand in for the system language (ja, en, zh-Hant, zh-Hans, ko, fr, de ...)\n"
    "  --screen WxH        window or headless screen size in pixels\n"
    "  --input FILE        scripted pointer input, JSON lines\n"
    "  --trace FILE|-      write the run's events as JSON lines\n"
    "  --screenshot F:FILE save frame F as a PNG (may be given several times)\n"
    "  --debug-menu        boot into the debug start menu\n"
    "  --debug-text        show the battle's debug labels\n"
    "  --autoplay          let the game play itself\n"
    "  --autoplay-lose K   ...but lose stage K's first battle (then continue)\n"
    "  --autoplay-give-up  ...and end the game on a continue screen\n"
    "  --content DIR       load the game's content from DIR\n"
    "  --check-content     load every piece of content, report the first problem, exit\n"
    "  --fullscreen        start in full screen (F11 toggles)\n"
    "  --scene NAME        boot, then jump straight to scene NAME with the run's state its debug-menu\n"
    "                      row prepares: TitleScene, DemoMain and DemoMainContinue (stage 1),\n"
    "                      DemoMainTeaBreak, StaffRoll, GameMainS1 ... GameMainS5; Result, LogoScene\n"
    "                      and LogoZkScene start on the boot's state\n"
    "  --verbose           also write the diagnostic log to stderr (failures always are)\n";

bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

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
  orv::EngineOptions opt;
  bool debugMenu = false, debugText = false, autoplay = false, checkContent = false, fullscreen = false;
  std::string jumpTo;
  orv::AutoplayOptions bot;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "orvelle " << ORVELLE_VERSION << "\n";
      return 0;
    } else if (a == "--headless") {
      opt.headless = true;
    } else if (a == "--frames") {
      if (!value(v) || !ParseInt(v, n) || n < 0) return Fail("--frames needs a whole number of frames, got \"" + v + "\"");
      opt.maxFrames = n;
    } else if (a == "--until") {
      if (!value(v) || v.empty()) return Fail("--until needs SCENE or SCENE:N");
      size_t colon = v.rfind(':');
      opt.untilScene = v.substr(0, colon);
      if (colon != std::string::npos) {
        if (!ParseInt(v.substr(colon + 1), n) || n < 1) return Fail("--until: N must be 1 or more in \"" + v + "\"");
        opt.untilCount = int(n);
      }
      if (opt.untilScene.empty()) return Fail("--until needs a scene name, got \"" + v + "\"");
    } else if (a == "--seed") {
      if (!value(v) || !ParseInt(v, n) || n < 0 || n > 0xFFFFFFFFll) return Fail("--seed needs a number 0..4294967295, got \"" + v + "\"");
      opt.seed = uint32_t(n);
    } else if (a == "--lang") {
      if (!value(v) || v.empty()) return Fail("--lang needs a language tag such as ja, en, zh-Hant, zh-Hans, ko, fr");
      opt.lang = v;
    } else if (a == "--screen") {
      if (!value(v)) return Fail("--screen needs WxH, e.g. 1920x1080");
      size_t x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 160 ||
          h < 120 || w > 16384 || h > 16384)
        return Fail("--screen needs WxH between 160x120 and 16384x16384, got \"" + v + "\"");
      opt.screenW = int(w);
      opt.screenH = int(h);
    } else if (a == "--input") {
      if (!value(opt.inputFile)) return Fail("--input needs a file");
    } else if (a == "--trace") {
      if (!value(opt.traceFile)) return Fail("--trace needs a file or -");
    } else if (a == "--screenshot") {
      if (!value(v)) return Fail("--screenshot needs FRAME:FILE");
      size_t colon = v.find(':');
      if (colon == std::string::npos || !ParseInt(v.substr(0, colon), n) || n < 1 || colon + 1 >= v.size())
        return Fail("--screenshot needs FRAME:FILE with a frame from 1, got \"" + v + "\"");
      opt.screenshots.push_back({n, v.substr(colon + 1)});
    } else if (a == "--debug-menu") {
      debugMenu = true;
    } else if (a == "--debug-text") {
      debugText = true;
    } else if (a == "--autoplay") {
      autoplay = true;
    } else if (a == "--autoplay-lose") {
      if (!value(v) || !ParseInt(v, n) || n < 1 || n > 5) return Fail("--autoplay-lose needs a stage 1-5, got \"" + v + "\"");
      autoplay = true;
      bot.loseStage = int(n);
    } else if (a == "--autoplay-give-up") {
      autoplay = true;
      bot.giveUp = true;
    } else if (a == "--content") {
      if (!value(opt.contentDir)) return Fail("--content needs a folder");
      if (opt.contentDir.empty()) return Fail("--content needs a folder, got \"\"");
    } else if (a == "--check-content") {
      checkContent = true;
    } else if (a == "--scene") {
      if (!value(jumpTo) || jumpTo.empty()) return Fail("--scene needs a scene name");
    } else if (a == "--fullscreen") {
      fullscreen = true;
    } else if (a == "--verbose") {
      opt.verbose = true;
    } else {
      return Fail("unknown option \"" + a + "\" (see --help)");
    }
  }
  if (opt.contentDir.empty()) opt.contentDir = DefaultContentDir(argv[0]);
  opt.fullscreen = fullscreen;
  if (checkContent) opt.headless = true;

  orv::RegisterGameComponents();
  orv::ResetGameStatics();
  std::string error;
  std::unique_ptr<orv::Engine> engine = orv::Engine::Create(opt, error);
  if (!engine) return Fail(error);
  try {
    if (checkContent) {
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
    if (autoplay) engine->AddInputDriver(orv::MakeAutoplay(bot));
    int status = engine->Run();
    return status;
  } catch (const orv::ContentError& e) {
    engine->Finish("error");
    return Fail(e.what());
  } catch (const std::exception& e) {
    engine->Finish("error");
    return Fail(std::string("content: ") + e.what());
  }
}
