// The browser platform: a canvas with WebGL, pictures, Web Audio and the page's input.
//
// The only place the browser's APIs are called (with library_web.js). A Platform plugs its
// pieces into a Director, as the desktop's does:
//   Platform p(options); p.attach(director);
//   each animation frame: p.beginFrame(director); director.frame(1.0 / 60);
// The browser shows the canvas when the frame callback returns; there is no present().
//
// - Input arrives between frames and goes straight to the director: the mouse (left button) and
//   fingers as one touch, the first finger down being the touch until it lifts (in canvas
//   pixels; the mouse leaving the canvas cancels a drag), Escape and Backspace as kKeyBack, and
//   back() for the browser's back button (the page calls it).
// - The page being hidden or shown is background / foreground; a touch under way is cancelled.
// - The page sizes the canvas (CSS size times the device's pixel ratio); beginFrame() tells the
//   director when that size changed.
//
// Lifetime: attach() hands the director a picture cache and an audio player that the director
// owns; both stay safe if the Platform goes first (pictures then draw nothing). One Platform at a
// time (the page's input goes to the last one made).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"

namespace eng::web {

struct PlatformOptions {
  std::string canvas = "#canvas";    // the canvas, as a CSS selector
  bool mute = false;                 // no Web Audio at all (calls are accepted and ignored)
  std::string assetDir;              // if set, becomes eng::setAssetDirectory()
  std::string soundUrl = "sounds/";  // where the page's sounds are fetched from
};

class Platform {
 public:
  explicit Platform(const PlatformOptions& options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // True when the canvas has a WebGL context (without one nothing draws; the game still runs).
  bool hasGraphics() const;
  // Installs the texture cache, the audio player and the renderer, the input, and the canvas size.
  void attach(Director& director);
  // Follows the canvas size; call at the start of each animation frame.
  void beginFrame(Director& director);
  // The browser's back button: a press and release of kKeyBack.
  void back();
  // The canvas's pixels as just drawn, RGBA rows top to bottom (within the frame callback).
  bool capture(std::vector<uint8_t>& rgba, int& width, int& height);
  // Saves them as a PNG in the browser's file system.
  bool screenshot(const std::string& path);
  // Pictures the page fetches later, with their sizes: asked for before they arrive they draw
  // nothing. picturesArrived() once they are all in the file system.
  void picturesComing(PictureSizes sizes);
  void picturesArrived();
  // A picture in use has not arrived yet.
  bool waitingForPictures() const;
  // Draw calls of the last frame, and their triangles.
  int lastDrawCalls() const;
  int lastTriangles() const;
  // The page was hidden / shown again.
  std::function<void()> onBackground, onForeground;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::web
