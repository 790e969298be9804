// The desktop platform on SDL2: window, renderer, pictures, audio and input.
//
// The only place SDL is called. A Platform plugs its pieces into a Director:
//   Platform p(options); p.attach(director);
//   while (p.pollEvents(director)) { director.frame(1.0 / 60); p.present(); }
// Headless (tests, CI) uses SDL's dummy video driver and the software renderer; pixels are then
// the same run to run. With a window SDL picks its default renderer (OpenGL where there is one),
// with vsync where it has it, unless the only OpenGL draws on the processor: then the software
// renderer draws straight into the window (renderer_choice.h). present() does not otherwise
// wait, so the program paces its loop.
//
// Lifetime: attach() hands the director a picture cache and an audio player that the director
// owns; both stay safe if the Platform goes first (pictures then draw nothing). Attach before the
// first sprite is made, so that every picture comes from the SDL cache. Pictures nobody holds are
// dropped by the director itself after each scene change.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"

namespace eng::sdl {

class PicturesBeforeTheWindow;

struct PlatformOptions {
  int width = 1024, height = 768;  // window size in pixels
  bool headless = false;           // no window on screen; software renderer
  bool mute = false;               // no audio device at all (calls are accepted and ignored)
  std::string assetDir;            // if set, becomes eng::setAssetDirectory()
  std::string title = "Chaat Cart";
  std::string icon;  // the window's icon: a picture of the asset folder, by file name
  // A window's renderer: "software", "opengl", or empty for the one that suits the machine (see
  // renderer_choice.h). Headless is always software.
  std::string renderer;
  // Threads that decode pictures ahead of their first frame: -1 for a window's usual number
  // (none headless), 0 for none (each picture is decoded on the frame that first draws it).
  int decoderThreads = -1;
  // Pictures decoded while SDL started, for the first frame (see PicturesBeforeTheWindow).
  std::shared_ptr<const PicturesBeforeTheWindow> picturesBeforeTheWindow;
  // The software renderer draws every picture the plain way: blended, and scaled by SDL on every
  // copy (see SdlRenderer::plainDrawing).
  bool plainDrawing = false;
};

// Whether SDL finds a display to open a window on. False where it finds none, or falls back to a
// video driver that shows nothing (offscreen, dummy) that SDL_VIDEODRIVER did not ask for; *why
// then says what it found. Starts SDL's video for the look, and keeps it for the next windowed
// Platform when the display is good.
bool hasDisplay(std::string* why);

// True on a machine with no sound at all (a server, a container): no sound card (/dev/snd), no
// sound server (PulseAudio's or PipeWire's socket, PULSE_SERVER), no ALSA configuration of its
// own (/etc/asound.conf, ~/.asoundrc, AUDIODEV), and no SDL_AUDIODRIVER asked for. The names
// and files are looked up through `env` and `exists`.
bool machineHasNoSound(const std::function<const char*(const char*)>& env,
                       const std::function<bool(const std::string&)>& exists);

class Platform {
 public:
  explicit Platform(const PlatformOptions& options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Installs the texture cache, the audio player and the renderer, and the window size.
  void attach(Director& director);
  // Hands queued window events to the director: mouse and touch as one touch (in window pixels;
  // leaving the window or losing focus mid-drag cancels it), Escape, Backspace and the Android
  // back key as kKeyBack, F11 as the full-screen switch, window size changes. Returns false once
  // the window was closed (or the program was asked to quit) or the director has ended.
  bool pollEvents(Director& director);
  // Shows the frame the director just drew, then turns pictures decoded ahead into textures, a
  // millisecond of them a frame (a large one a band of rows a frame).
  void present();
  // How long the last present() spent turning decoded pictures into textures, in ms.
  double lastUploadMs() const;
  // Waits until no picture is being decoded ahead (tests and benchmarks).
  void waitForPictures();
  // Makes every picture decoded ahead a texture now (tests and benchmarks).
  void finishPictures();
  // While held, the threads that decode pictures ahead begin none (tests: what a busy machine
  // does to them, when the test says so); a frame that wants a picture still decodes it itself.
  void holdPictureDecoding(bool held);
  // Between frames, while timeLeft() says the next one is not yet due: pictures asked for and
  // not yet begun by the decoder's threads are decoded here, a few rows at a time (see
  // PictureDecoder::decodeWhileIdle). False when there was nothing to do.
  bool decodeWhileIdle(const std::function<bool()>& timeLeft);
  // Saves the window's current pixels as a PNG (before or after present()).
  bool screenshot(const std::string& path);
  // The window's current pixels, RGBA rows top to bottom.
  bool capture(std::vector<uint8_t>& rgba, int& width, int& height);
  // Resizes the window, as dragging its edge would; the director hears of it in pollEvents.
  void resizeWindow(int width, int height);
  // Full screen at the desktop's resolution, or back to the window (F11 in pollEvents does the
  // same). The director hears of the new size in pollEvents; the design area stays as it is.
  // NOTE: a program that wants to start in full screen calls this after its launch has picked
  // the orientation from the window's own size.
  void setFullscreen(bool on);
  bool isFullscreen() const;
  // The size of the icon the window carries, 0 x 0 when it has none (no window, or the picture
  // could not be read).
  Size iconSize() const;
  // For a program about to exit: from now on what would wait for another thread as the run
  // ends is left for the exit. The audio device stays open, silent (closing it waits for SDL's
  // audio threads), and the picture decoder's threads are not joined (below the main thread on
  // a busy machine, that took 195 ms).
  void leaveThreadsForTheExit();
  // The SDL render driver in use ("software", "opengl", ...), empty if there is none.
  std::string rendererName() const;
  // Minimised / restored, or the system's background / foreground events.
  std::function<void()> onBackground, onForeground;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng::sdl
