#include <iostream>

#include "boot/backends.h"
#include "engine/core/content.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace orv {

#ifdef __EMSCRIPTEN__

namespace {

EM_JS(void, orv_page_view_changed, (int w, int h), {
  if (Module.orvelleViewChanged) Module.orvelleViewChanged(w, h);
});

EM_JS(void, orv_page_run_stopped, (int status), {
  if (Module.orvelleStopped) Module.orvelleStopped(status);
});

// The page maps its pointer coordinates to the game's view (packaging/web/shell.html):
// it is told the view's size whenever that changes.
void TellPageTheView(Engine& engine) {
  static int shownW = -1, shownH = -1;
  Screen& screen = engine.world().screen();
  if (screen.width() == shownW && screen.height() == shownH) return;
  shownW = screen.width(), shownH = screen.height();
  orv_page_view_changed(shownW, shownH);
}

// The page's file system and the run stay after main returns; the browser calls this
// once per animation frame.
void BrowserFrame(void* arg) {
  auto& engine = *static_cast<Engine*>(arg);
  bool more = false;
  try {
    more = engine.Frame();
    TellPageTheView(engine);
  } catch (const std::exception& e) {
    engine.Finish("error");
    std::cerr << "orvelle: " << (dynamic_cast<const ContentError*>(&e) ? "" : "content: ") << e.what() << "\n";
    emscripten_cancel_main_loop();
    orv_page_run_stopped(1);
    return;
  }
  if (!more) {
    const int status = engine.End();
    emscripten_cancel_main_loop();
    std::cout << "orvelle: the run ended with status " << status << "\n";
    orv_page_run_stopped(status);
  }
}

}  // namespace

int RunEngine(Engine& engine) {
  engine.Start();
  TellPageTheView(engine);
  // A frame per animation frame, at the display's own rate; a headless run shows nothing
  // and has its frame time fixed, so it runs as fast as the page can.
  emscripten_set_main_loop_arg(BrowserFrame, &engine, 0, false);
  if (engine.options().headless) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  // main goes no further: the run outlives it.
  emscripten_exit_with_live_runtime();
}

#else

int RunEngine(Engine& engine) { return engine.Run(); }

#endif

}  // namespace orv
