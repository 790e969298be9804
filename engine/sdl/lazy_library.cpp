#include "engine/sdl/lazy_library.h"

#include <SDL.h>

namespace eng::sdl {

bool LazyLibrary::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!tried_) {
    tried_ = true;
    handle_ = SDL_LoadObject(file_);
    if (!handle_) error_ = SDL_GetError();
  }
  return handle_ != nullptr;
}

void* LazyLibrary::function(const char* name) { return find(name, true); }

void* LazyLibrary::functionIfOpen(const char* name) { return find(name, false); }

void* LazyLibrary::find(const char* name, bool opening) {
  if (opening) open();
  std::lock_guard<std::mutex> lock(mutex_);
  if (!handle_) {
    if (opening) SDL_SetError("%s", error_.c_str());
    return nullptr;
  }
  void* f = SDL_LoadFunction(handle_, name);
  if (!f) error_ = SDL_GetError();
  return f;
}

bool LazyLibrary::isOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handle_ != nullptr;
}

void LazyLibrary::sayWhy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  SDL_SetError("%s", error_.c_str());
}

std::string LazyLibrary::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

// The names the libraries' own builds give them on Linux (their sonames, kept through the 2.x
// series). Never destroyed: a decoder thread may still be decoding as the program ends.
LazyLibrary& mixerLibrary() {
  static LazyLibrary* library = new LazyLibrary("libSDL2_mixer-2.0.so.0");
  return *library;
}

LazyLibrary& imageLibrary() {
  static LazyLibrary* library = new LazyLibrary("libSDL2_image-2.0.so.0");
  return *library;
}

}  // namespace eng::sdl
