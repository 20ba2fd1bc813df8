#include "content_loader_entry.h"

#include <memory>
#include <string>

#include "app/game_components.h"
#include "engine/core/engine.h"

namespace orv {

namespace {
// One engine for the whole run: building it per input would measure SDL, not us.
Engine& SharedEngine() {
  static std::unique_ptr<Engine> engine = [] {
    RegisterGameComponents();
    ResetGameStatics();
    EngineOptions o;
    o.headless = true;
    o.contentDir = ORVELLE_SOURCE_CONTENT_DIR;
    std::string error;
    auto e = Engine::Create(o, error);
    if (!e) abort();
    e->Boot();
    return e;
  }();
  return *engine;
}
}  // namespace

int FuzzContentLoader(const uint8_t* data, size_t size) {
  Engine& engine = SharedEngine();
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    Json doc = Content::ParseText(text, "fuzz");
    try {
      engine.content().InjectScene("FuzzScene", doc);
      engine.world().BuildSceneForCheck("FuzzScene");
    } catch (const ContentError&) {
    }
    try {
      engine.content().InjectTemplate("FuzzTemplate", doc);
      engine.world().BuildTemplateForCheck(engine.content().FindTemplate("FuzzTemplate"));
    } catch (const ContentError&) {
    }
  } catch (const ContentError&) {
    // Broken content is a clear error, never a crash: that is what we look for.
  }
  return 0;
}

}  // namespace orv

#ifdef ORVELLE_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return orv::FuzzContentLoader(data, size); }
#endif
