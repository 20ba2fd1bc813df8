// SDL2_mixer, opened when a window first plays sound rather than when the program starts
// (see engine/raster/lazy_library.h). The mixer brings its decoders' libraries with it:
// FluidSynth and through it GLib, JACK, PulseAudio, libsndfile and more, some 20
// libraries that a headless run, which never plays a sound, has no use for. When the
// mixer will not load, opening the device fails with the reason and the game plays on
// silently, as it does without a sound device.
// The browser build links the library in statically: nothing to open, nothing to forward.
#ifndef __EMSCRIPTEN__
#include <SDL_mixer.h>

#include "engine/raster/lazy_library.h"

namespace {

orv::LazyLibrary& Mixer() {
  static orv::LazyLibrary lib("libSDL2_mixer-2.0.so.0");
  return lib;
}

}  // namespace

#define ORV_MIX(ret, name, params, args, fallback) ORV_LAZY_CALL(Mixer, ret, name, params, args, fallback)
#define ORV_MIX_VOID(name, params, args) ORV_LAZY_CALL_VOID(Mixer, name, params, args)

extern "C" {

ORV_MIX(int, Mix_Init, (int flags), (flags), 0)
ORV_MIX_VOID(Mix_Quit, (void), ())
ORV_MIX(int, Mix_OpenAudioDevice,
        (int frequency, Uint16 format, int channels, int chunksize, const char* device, int allowed_changes),
        (frequency, format, channels, chunksize, device, allowed_changes), -1)
ORV_MIX(int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
        (frequency, format, channels, chunksize), -1)
ORV_MIX_VOID(Mix_CloseAudio, (void), ())
ORV_MIX(int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels), (frequency, format, channels), 0)
ORV_MIX(int, Mix_AllocateChannels, (int numchans), (numchans), 0)
ORV_MIX(Mix_Chunk*, Mix_QuickLoad_RAW, (Uint8 * mem, Uint32 len), (mem, len), nullptr)
ORV_MIX(Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * src, int freesrc), (src, freesrc), nullptr)
ORV_MIX_VOID(Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
ORV_MIX(Mix_Music*, Mix_LoadMUS, (const char* file), (file), nullptr)
ORV_MIX(Mix_Music*, Mix_LoadMUS_RW, (SDL_RWops * src, int freesrc), (src, freesrc), nullptr)
ORV_MIX_VOID(Mix_FreeMusic, (Mix_Music * music), (music))
ORV_MIX_VOID(Mix_SetPostMix, (void(SDLCALL* mix_func)(void* udata, Uint8* stream, int len), void* arg),
             (mix_func, arg))
ORV_MIX_VOID(Mix_HookMusic, (void(SDLCALL* mix_func)(void* udata, Uint8* stream, int len), void* arg),
             (mix_func, arg))
ORV_MIX_VOID(Mix_HookMusicFinished, (void(SDLCALL* music_finished)(void)), (music_finished))
ORV_MIX_VOID(Mix_ChannelFinished, (void(SDLCALL* channel_finished)(int channel)), (channel_finished))
ORV_MIX(int, Mix_RegisterEffect, (int chan, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg), (chan, f, d, arg), 0)
ORV_MIX(int, Mix_UnregisterAllEffects, (int channel), (channel), 0)
ORV_MIX(int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops), -1)
ORV_MIX(int, Mix_PlayChannelTimed, (int channel, Mix_Chunk* chunk, int loops, int ticks),
        (channel, chunk, loops, ticks), -1)
ORV_MIX(int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops), -1)
ORV_MIX(int, Mix_FadeInMusic, (Mix_Music * music, int loops, int ms), (music, loops, ms), -1)
ORV_MIX(int, Mix_FadeOutMusic, (int ms), (ms), 0)
ORV_MIX(int, Mix_FadeOutChannel, (int which, int ms), (which, ms), 0)
ORV_MIX(int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
ORV_MIX(int, Mix_VolumeChunk, (Mix_Chunk * chunk, int volume), (chunk, volume), 0)
ORV_MIX(int, Mix_VolumeMusic, (int volume), (volume), 0)
ORV_MIX(int, Mix_HaltChannel, (int channel), (channel), 0)
ORV_MIX(int, Mix_HaltMusic, (void), (), 0)
ORV_MIX_VOID(Mix_Pause, (int channel), (channel))
ORV_MIX_VOID(Mix_Resume, (int channel), (channel))
ORV_MIX(int, Mix_Paused, (int channel), (channel), 0)
ORV_MIX_VOID(Mix_PauseMusic, (void), ())
ORV_MIX_VOID(Mix_ResumeMusic, (void), ())
ORV_MIX(int, Mix_PausedMusic, (void), (), 0)
ORV_MIX(int, Mix_SetMusicPosition, (double position), (position), -1)
ORV_MIX(int, Mix_Playing, (int channel), (channel), 0)
ORV_MIX(int, Mix_PlayingMusic, (void), (), 0)

}  // extern "C"

#endif  // __EMSCRIPTEN__
