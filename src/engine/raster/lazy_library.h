#pragma once
// A shared library opened on the first call into it rather than when the program starts.
//
// Each library the program is linked to is loaded, with everything it needs in turn,
// before `main`: their start-up code and symbol binding are most of a headless run's
// start. A library only some runs use (the mixer in a window, the image codecs when a
// picture is drawn or saved) is not linked; instead the functions the engine calls are
// defined with the library's own names and forward to it (ORV_LAZY_CALL). When it will
// not load, each does what the library does when it has nothing to work on, with the
// loader's reason as SDL's error.
//
// An executable does not export its functions to the libraries it loads, so a library's
// calls to its own functions still reach the library.
#include <SDL.h>
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace orv {

class LazyLibrary {
 public:
  // `toSdl`: whether a failure is also set as SDL's error (not for SDL itself).
  explicit LazyLibrary(const char* soname, bool toSdl = true) : soname_(soname), toSdl_(toSdl) {}

  // The library's function of that name, typed as its declaration `decl`; null (with
  // the reason in SDL's error) when the library or the function is missing.
  template <class Fn>
  Fn Resolve(Fn /*decl*/, const char* name) {
    if (!Load()) {
      if (toSdl_) SDL_SetError("%s", error_.c_str());
      return nullptr;
    }
    Fn fn = reinterpret_cast<Fn>(dlsym(handle_, name));
    if (!fn && toSdl_) SDL_SetError("%s has no %s", soname_, name);
    return fn;
  }

  // Opens the library now (once; any thread): true when it is there.
  bool Load() {
    std::call_once(once_, [this] {
      handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
      if (!handle_) {
        const char* why = dlerror();
        error_ = std::string("cannot load ") + soname_ + ": " + (why ? why : "unknown error");
      }
    });
    return handle_ != nullptr;
  }

  // Why it would not load ("" while it has not failed).
  const std::string& error() {
    Load();
    return error_;
  }

 private:
  const char* soname_;
  bool toSdl_;
  std::once_flag once_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace orv

// A forwarder with the declaration's name and parameters; `fallback` is what it returns
// when the library is missing. `library()` names a function returning the LazyLibrary.
#define ORV_LAZY_CALL(library, ret, name, params, args, fallback) \
  ret SDLCALL name params {                                       \
    static const auto fn = library().Resolve(&name, #name);       \
    return fn ? fn args : fallback;                               \
  }
#define ORV_LAZY_CALL_VOID(library, name, params, args)     \
  void SDLCALL name params {                                \
    static const auto fn = library().Resolve(&name, #name); \
    if (fn) fn args;                                        \
  }
