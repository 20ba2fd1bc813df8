#include <iostream>

#include "boot/backends.h"
#include "engine/core/content.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace orv {

#ifdef __EMSCRIPTEN__

namespace {

// The page's file system and the run stay after main returns; the browser calls this
// once per animation frame.
void BrowserFrame(void* arg) {
  auto& engine = *static_cast<Engine*>(arg);
  bool more = false;
  try {
    more = engine.Frame();
  } catch (const std::exception& e) {
    engine.Finish("error");
    std::cerr << "orvelle: " << (dynamic_cast<const ContentError*>(&e) ? "" : "content: ") << e.what() << "\n";
    emscripten_cancel_main_loop();
    return;
  }
  if (!more) {
    const int status = engine.End();
    emscripten_cancel_main_loop();
    std::cout << "orvelle: the run ended with status " << status << "\n";
  }
}

}  // namespace

int RunEngine(Engine& engine) {
  engine.Start();
  // 0: at the display's own rate; true: main does not go on (the run outlives it).
  emscripten_set_main_loop_arg(BrowserFrame, &engine, 0, true);
  return 0;
}

#else

int RunEngine(Engine& engine) { return engine.Run(); }

#endif

}  // namespace orv
