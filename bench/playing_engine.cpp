/*
 * Builds an unpaced engine and boots it with one input driver attached, the given player or else
 * the autoplay bot.
 */
#include "playing_engine.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/autoplay.h"
#include "app/game_components.h"
#include "boot/backends.h"

namespace orv::bench {

std::unique_ptr<Engine> PlayingEngine(int w, int h, bool rendered, std::unique_ptr<InputDriver> player) {
  RegisterGameComponents();
  ResetGameStatics();
  EngineOptions o;
  o.headless = !rendered;
  o.paced = false;
  o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
  o.lang = "en";
  o.screenW = w;
  o.screenH = h;
  if (rendered) {
    // SDL reads these variables as it initialises, so they are set before CreateEngine; the final
    // 1 replaces values already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }
  std::string error;
  auto e = CreateEngine(o, error);
  if (!e) throw std::runtime_error(error);
  e->AddInputDriver(player ? std::move(player) : MakeAutoplay());
  e->Boot();
  return e;
}

}  // namespace orv::bench
