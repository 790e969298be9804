// The application object: launch, background and foreground.
#pragma once

#include <memory>

struct GLContextAttrs {
  int red, green, blue, alpha, depth, stencil, multisampling;
};

class AppDelegate {
 public:
  AppDelegate() = default;
  // Ends the audio player.
  ~AppDelegate();

  static GLContextAttrs glContextAttrs() { return {8, 8, 8, 8, 24, 8, 0}; }

  // Fixes the screen, seeds the shared keys, asks for an advert, starts the music and opens the
  // main screen. Returns true.
  bool applicationDidFinishLaunching();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
};

// The native entry the app shell calls once at start-up: replaces the application object (the
// old one, if any, is destroyed).
void appNativeInit();
// The application object in the process-wide slot, or null.
AppDelegate* application();
// Destroys the application object (at program end).
void appShutdown();
