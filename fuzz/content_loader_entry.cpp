#include "content_loader_entry.h"

#include <memory>
#include <string>

#include "app/game_components.h"
#include "boot/backends.h"
#include "engine/core/engine.h"
#include "engine/core/object_builder.h"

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
    auto e = CreateEngine(o, error);
    if (!e) abort();
    e->world().logSink = nullptr;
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
    // Templates of its own ("fuzzTemplates": {"FuzzA": {...}}), so one input can build
    // chains and cycles of inclusion; only names of ours, the shipped ones stay as they are.
    if (doc.is_object() && doc.contains("fuzzTemplates") && doc["fuzzTemplates"].is_object())
      for (auto& [name, tmpl] : doc["fuzzTemplates"].items())
        if (name.rfind("Fuzz", 0) == 0 && Content::IsPlainName(name) && tmpl.is_object())
          engine.content().InjectTemplate(name, tmpl);
    bool injected = false, broken = false;
    try {
      engine.content().InjectScene("FuzzScene", doc);
      injected = true;
      ObjectBuilder::BuildScene(engine.content(), "FuzzScene", engine.content().SceneDoc("FuzzScene"))
          .CheckAuthoredContent(engine.world());
    } catch (const ContentError&) {
      broken = injected;
    }
    // A broken scene met in play is logged and the running scene stays (a sound one is
    // not played: its components would run on whatever the bytes wired up).
    if (broken) {
      engine.world().LoadScene("FuzzScene");
      if (engine.world().ApplySceneChange()) abort();
    }
    try {
      engine.content().InjectTemplate("FuzzTemplate", doc);
      ObjectBuilder::BuildTemplate(engine.content(), engine.content().FindTemplate("FuzzTemplate"))
          .CheckAuthoredContent(engine.world());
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
