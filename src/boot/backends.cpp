/*
 * Picks the concrete video, sound, text and service backends for a run and hands them to the
 * engine. CreateEngine passes a DesktopBackends to Engine::Create, whose options decide between a
 * real window with sound and a headless run. Failed sound falls back to silence, whereas the
 * window's maker is given the caller's error string to report through.
 */
#include "boot/backends.h"

#include <iostream>

#include "engine/headless/headless_video.h"
#include "engine/headless/null_audio.h"
#include "engine/sdl/desktop_services.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/sdl/sdl_window.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/web_services.h"
#endif

namespace orv {

namespace {

class DesktopBackends : public Backends {
 public:
  std::unique_ptr<VideoBackend> OpenVideo(const EngineOptions& options, std::string& error) override {
    const int w = options.screenW, h = options.screenH;
    // Width and height fall back separately: a headless run asked for 800 by 0 gets 800 by 1080,
    // and a windowed one 800 by 720.
    if (options.headless) return MakeHeadlessVideoBackend(options.contentDir, w > 0 ? w : 1920, h > 0 ? h : 1080);
    return MakeSdlWindowBackend(options.contentDir, w > 0 ? w : 1280, h > 0 ? h : 720, options.fullscreen, error);
  }

  std::unique_ptr<AudioBackend> OpenAudio(const EngineOptions& options) override {
    if (options.headless) return MakeNullAudioBackend();
    std::string audioError;
    std::unique_ptr<AudioBackend> audio = MakeMixerAudioBackend(audioError);
    if (audio) return audio;
    // Sound is not worth stopping for: the reason goes to stderr and the null backend takes the
    // mixer's place, so the engine still gets an audio object.
    std::cerr << "orvelle: no sound (" << audioError << "); playing on silently\n";
    return MakeNullAudioBackend();
  }

  // Both paths measure text with the same fonts, so a headless run lays out as a window does.
  std::unique_ptr<TextMetrics> MakeTextMetrics() override { return MakeTtfTextMetrics(); }

  std::unique_ptr<Services> MakeServices(const EngineOptions& options, VideoBackend* video, Sinks sinks) override {
#ifdef __EMSCRIPTEN__
    // In a page the browser stands in for the desktop's programs.
    using PlatformServices = WebServices;
#else
    using PlatformServices = DesktopServices;
#endif
    // Sinks is taken by value, so its parts can be moved out here. The error log is handed over
    // separately, once the object exists.
    auto services = std::make_unique<PlatformServices>(std::move(sinks.log), std::move(sinks.trace), video, options.lang,
                                                      options.headless);
    services->SetErrorLog(std::move(sinks.errorLog));
    return services;
  }
};

}  // namespace

std::unique_ptr<Engine> CreateEngine(const EngineOptions& options, std::string& error) {
  // Lives only for this call, so the engine may use it while it is being created but not
  // afterwards.
  DesktopBackends backends;
  return Engine::Create(options, backends, error);
}

}  // namespace orv
