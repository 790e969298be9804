// The desktop platform on SDL2: window, renderer, pictures, audio and input.
//
// The only place SDL is called. A Platform plugs its pieces into a Director:
//   Platform p(options); p.attach(director);
//   while (p.pollEvents(director)) { director.frame(1.0 / 60); p.present(); }
// Headless (tests, CI) uses SDL's dummy video driver and the software renderer; pixels are then
// the same run to run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/director.h"

namespace eng::sdl {

struct PlatformOptions {
  int width = 1024, height = 768;  // window size in pixels
  bool headless = false;           // no window on screen; software renderer
  bool mute = false;               // no audio device at all (calls are accepted and ignored)
  std::string assetDir;            // pictures, particle files and sounds, by file name
  std::string title = "Chaat Cart";
};

class Platform {
 public:
  explicit Platform(const PlatformOptions& options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Installs the texture cache, the audio player and the renderer, and the window size.
  void attach(Director& director);
  // Hands queued window events to the director: mouse and touch as one touch, Escape, Backspace
  // and the Android back key as the back key, window size changes. Returns false once the window
  // was closed.
  bool pollEvents(Director& director);
  // Shows the frame the director just drew.
  void present();
  // Saves the window's current pixels as a PNG.
  bool screenshot(const std::string& path);
  // Minimised / restored, or the system's background / foreground events.
  std::function<void()> onBackground, onForeground;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::sdl
