// A shared library opened the first time the game calls into it, not as the program starts.
//
// SDL_mixer and SDL_image each bring a dozen libraries of their own (FluidSynth with GLib, libtiff,
// libwebp, …), all mapped and linked before main when the program names them: a run without
// sound or pictures (headless, muted) paid about 4.5 MB for code it never ran. The program is
// linked without them; the functions it calls are defined in sdl_mixer_lazy.cpp and
// sdl_image_lazy.cpp, each opening its library on its first call and handing on to the real one.
#pragma once

#include <mutex>  // Required for: std::mutex
#include <string>

namespace eng::sdl {

class LazyLibrary {
 public:
  // `file` is the name the loader finds it by (its soname: "libSDL2_mixer-2.0.so.0").
  explicit LazyLibrary(const char* file) : file_(file) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // Opens the library now if it is not yet open; whether it is.
  bool open();
  // The address of the function `name`, the library opened first if it is not yet (once, from
  // any thread). Null when the library or the function cannot be found, with the reason as
  // SDL's error (SDL_GetError, which Mix_GetError and IMG_GetError read) and in error().
  void* function(const char* name);
  // The same, but null without opening the library: for the calls that shut it down, which have
  // nothing to do in a run that never opened it.
  void* functionIfOpen(const char* name);

  bool isOpen() const;
  std::string error() const;
  // Sets SDL's error to error() again: for each later call that fails for the same reason.
  void sayWhy() const;

 private:
  void* find(const char* name, bool opening);

  const char* file_;
  mutable std::mutex mutex_;  // guards the rest
  bool tried_ = false;
  void* handle_ = nullptr;  // never closed: what it handed out stays callable
  std::string error_;
};

// The two libraries the game opens on first use.
LazyLibrary& mixerLibrary();
LazyLibrary& imageLibrary();

}  // namespace eng::sdl

// One function of a lazy library, defined under its own name with the signature its header
// declares: it calls the real one (found once), or gives `failed` when the library cannot be had
// (for a function returning void, leave `failed` empty). `params` and `args` are the parameter
// list and the same names in a call: (int channel, Mix_Chunk* chunk), (channel, chunk).
#define CHAATCART_LAZY_FUNCTION(library, result, failed, name, params, args)               \
  extern "C" result SDLCALL name params {                                                  \
    static const auto real = reinterpret_cast<decltype(&name)>((library).function(#name)); \
    if (!real) {                                                                           \
      (library).sayWhy();                                                                  \
      return failed;                                                                       \
    }                                                                                      \
    return real args;                                                                      \
  }
// A call that shuts the library down (returning void): nothing at all when it was never opened.
#define CHAATCART_LAZY_SHUTDOWN(library, name, params, args)                                       \
  extern "C" void SDLCALL name params {                                                            \
    if (auto real = reinterpret_cast<decltype(&name)>((library).functionIfOpen(#name))) real args; \
  }
