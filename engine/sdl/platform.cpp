#include "engine/sdl/platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>  // Required for: std::max, std::min
#include <cstdint>
#include <cstring>     // Required for: std::memcmp
#include <filesystem>  // Required for: std::filesystem::exists

#ifdef __linux__
#include <sys/mman.h>  // Required for: madvise
#include <unistd.h>    // Required for: sysconf
#endif

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl/lazy_library.h"
#include "engine/sdl/renderer_choice.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_renderer.h"

namespace eng::sdl {

namespace {

// The video hasDisplay found good, kept up for the window that follows: starting SDL's video
// twice (the X connection, its input method, the session bus) cost 30 ms before the first frame.
bool videoKept = false;

}  // namespace

struct Platform::Impl {
  PlatformOptions options;
  bool videoUp = false;
  SDL_Window* window = nullptr;
  // Shared with the objects that receive it, so it may outlive the platform; that is why the
  // destructor clears its renderer pointer instead of leaving it dangling.
  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::unique_ptr<SdlRenderer> renderer;
  Director* director = nullptr;  // the director attached last

  // The one touch: the mouse, or the finger that came down first.
  enum class Pointer { kNone, kMouse, kFinger };
  Pointer pointer = Pointer::kNone;
  // Has a meaning only while pointer is kFinger; motion and lift events of other fingers are
  // dropped by comparing with it.
  SDL_FingerID finger = 0;
  // The position last sent to the director. cancelTouch() reports it, because the window events
  // that cancel a touch carry no position.
  Vec2 lastPoint;

  bool background = false;
  Size icon;                  // of the icon the window carries
  bool leaveThreads = false;  // for the exit

  bool startVideo();
  void cancelTouch(Director& d);
  void enterBackground(Platform& p);
  void enterForeground(Platform& p);
  void windowEvent(const SDL_WindowEvent& e, Director& d, Platform& p, bool& keepGoing);
  void setIcon();
};

// --- start and stop -----------------------------------------------------------------------------

namespace {

// Gives the whole pages of a block that holds only zeros back to the system: they read as zeros
// still, and take memory again only when written. The block stays the caller's.
void releaseZeroPages(void* block, size_t size) {
#ifdef __linux__
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  if (to <= from) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(from);
  if (bytes[0] != 0 || std::memcmp(bytes, bytes + 1, to - from - 1) != 0) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
  (void)block, (void)size;
#endif
}

}  // namespace

bool Platform::Impl::startVideo() {
  // NOTE: without this SDL keeps the mouse captured while a button is down, and a drag out of
  // the window never hears that it left.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  if (!options.headless && videoKept) {
    videoKept = false;  // hasDisplay's, now this Platform's to stop
    return true;
  }
  if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  if (!ok && !options.headless) {
    logWarning("no display (%s); running headless", SDL_GetError());
    options.headless = true;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  // The choice is made; a later Platform chooses afresh.
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!ok) logWarning("SDL video could not start: %s", SDL_GetError());
  return ok;
}

bool machineHasNoSound(const std::function<const char*(const char*)>& env,
                       const std::function<bool(const std::string&)>& exists) {
  auto set = [&](const char* name) {
    const char* v = env(name);
    return v && *v;
  };
  if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER") || set("AUDIODEV")) return false;
  if (exists("/dev/snd") || exists("/etc/asound.conf")) return false;
  if (set("HOME") && exists(std::string(env("HOME")) + "/.asoundrc")) return false;
  if (set("XDG_RUNTIME_DIR")) {
    const std::string run = env("XDG_RUNTIME_DIR");
    if (exists(run + "/pulse/native") || exists(run + "/pipewire-0")) return false;
  }
  return true;
}

bool hasDisplay(std::string* why) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool driverAsked = asked && *asked;
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  // Nothing to connect to: SDL would only try (its Wayland library printing as it fails) and
  // fall back to offscreen.
  if (!driverAsked && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    *why = "DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *why = SDL_GetError();
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !driverAsked) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    *why = "SDL found only its " + driver + " driver";
    return false;
  }
  // The window's Platform takes it over.
  if (videoKept) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoKept = true;
  return true;
}

Platform::Platform(const PlatformOptions& options) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.options = options;
  if (!options.assetDir.empty()) setAssetDirectory(options.assetDir);
  m.videoUp = m.startVideo();
  if (m.videoUp && !m.options.headless) {
    // A window larger than any display shows part of itself at a huge cost: it is refused, and
    // the largest display's size taken in its stead (the same shape).
    int mostW = 0, mostH = 0;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayBounds(i, &r) != 0) continue;
      mostW = std::max(mostW, r.w), mostH = std::max(mostH, r.h);
    }
    if (mostW > 0 && mostH > 0 && (m.options.width > mostW || m.options.height > mostH)) {
      const double f = std::min(static_cast<double>(mostW) / m.options.width,
                                static_cast<double>(mostH) / m.options.height);
      const int w = std::max(1, static_cast<int>(m.options.width * f));
      const int h = std::max(1, static_cast<int>(m.options.height * f));
      logWarning("a %dx%d window is larger than the largest display (%dx%d); opening %dx%d",
                 m.options.width, m.options.height, mostW, mostH, w, h);
      m.options.width = w, m.options.height = h;
    }
  }
  // A window draws pictures from its first frame, and its decoder threads must never open a
  // library (7 ms here) while the main thread waits for the lock: SDL_image is opened now, as
  // linking it did before main. Headless opens it with the first picture it draws, if any.
  if (m.videoUp && (!m.options.headless || m.options.decoderThreads > 0)) imageLibrary().open();
  if (m.videoUp) {
    m.window =
        SDL_CreateWindow(m.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         m.options.width, m.options.height, SDL_WINDOW_RESIZABLE);
    if (!m.window) logWarning("no window: %s", SDL_GetError());
  }
  if (m.window && !m.options.icon.empty()) m.setIcon();
  if (m.window) {
    SDL_Renderer* r = nullptr;
    std::string why = "headless";
    if (m.options.headless) {
      r = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
      // It draws into the window's surface, which SDL clears as it makes it: 3 MB at 1024x768,
      // all taken at once, in a run that draws a frame only for a screenshot. It is taken again
      // row by row as a frame is drawn.
      SDL_Surface* surface = r ? SDL_GetWindowSurface(m.window) : nullptr;
      if (surface && surface->pixels)
        releaseZeroPages(surface->pixels, static_cast<size_t>(surface->pitch) * surface->h);
    } else {
      const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
      const std::string video = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      const bool softwareGlOnly = machineHasOnlySoftwareGl(video);
      const RendererKind kind =
          chooseRenderer(m.options.renderer, hint ? hint : "", softwareGlOnly);
      why = !m.options.renderer.empty() ? "asked for"
            : hint && *hint             ? "SDL_RENDER_DRIVER"
            : softwareGlOnly            ? "this machine's OpenGL would draw on the processor"
                                        : "SDL's choice";
      r = createRenderer(m.window, kind);
      if (r && kind == RendererKind::kSdlChoice) {
        // SDL took OpenGL, which turns out to draw on the processor: software is faster there.
        const std::string gl = glRendererName(r);
        if (isSoftwareRasteriser(gl)) {
          SDL_DestroyRenderer(r);
          r = createRenderer(m.window, RendererKind::kSoftware);
          why = "OpenGL here is " + gl;
        }
      }
      if (!r) r = createRenderer(m.window, RendererKind::kSdlChoice);
      if (!r) r = createRenderer(m.window, RendererKind::kSoftware);
    }
    if (r) {
      SDL_RendererInfo info;
      SDL_GetRendererInfo(r, &info);
      m.device->renderer = r;
      m.device->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
      m.device->formats.probe(r);
      // A window decodes pictures ahead on threads of their own; headless draws few frames and
      // decodes what they draw.
      int threads = m.options.decoderThreads;
      if (threads < 0) threads = m.options.headless ? 0 : PictureDecoder::threadsForThisMachine();
      if (threads > 0)
        m.device->decoder = std::make_unique<PictureDecoder>(threads, m.device->formats);
      if (const auto& early = m.options.picturesBeforeTheWindow;
          early && m.device->decoder && !m.device->decoder->adopt(*early))
        logDebug("the %zu pictures decoded before the window are in other formats than its",
                 early->size());
      logDebug("renderer %s (%s)", info.name, why.c_str());
    } else {
      logWarning("no renderer: %s", SDL_GetError());
    }
  }
  m.renderer = std::make_unique<SdlRenderer>(m.device);
  m.renderer->plainDrawing = m.options.plainDrawing;
}

Platform::~Platform() {
  Impl& m = *impl_;
  if (m.director && Director::instance() == m.director &&
      m.director->renderer() == m.renderer.get())
    m.director->setRenderer(nullptr);
  m.renderer.reset();
  if (m.leaveThreads) {
    // The exit ends its threads; blocked or decoding, they touch neither SDL's video nor the
    // renderer.
    (void)m.device->decoder.release();
  }
  m.device->decoder.reset();  // its threads stop; pictures not yet decoded stay so
  if (m.device->renderer) SDL_DestroyRenderer(m.device->renderer);
  // Pictures still held by sprites or the director's cache now know the textures are gone.
  m.device->renderer = nullptr;
  if (m.window) SDL_DestroyWindow(m.window);
  if (m.videoUp) {
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Platform::attach(Director& director) {
  Impl& m = *impl_;
  m.director = &director;
  director.setTextures(std::make_unique<SdlTextureCache>(m.device));
  // The old player goes first: SDL_mixer has one mixer per process.
  director.setAudio(nullptr);
  // Where there is no sound at all, straight to SDL's dummy driver: SDL would try ALSA first,
  // and giving it up waits for ALSA's hot-plug thread (up to 100 ms before the first frame).
  const bool noSound = !m.options.mute && machineHasNoSound(SDL_getenv, [](const std::string& f) {
    std::error_code ec;
    return std::filesystem::exists(f, ec);
  });
  if (noSound) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  director.setAudio(std::make_unique<SdlAudio>(m.options.mute));
  if (noSound) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    logf(LogLevel::kInfo,
         "no sound device here (no /dev/snd, no sound server); mixing on the dummy driver");
  }
  director.setRenderer(m.renderer.get());
  int w = m.options.width, h = m.options.height;
  if (m.window) SDL_GetWindowSize(m.window, &w, &h);
  director.setWindowSize({static_cast<float>(w), static_cast<float>(h)});
}

void Platform::resizeWindow(int width, int height) {
  if (impl_->window) SDL_SetWindowSize(impl_->window, width, height);
}

void Platform::setFullscreen(bool on) {
  Impl& m = *impl_;
  if (!m.window || on == isFullscreen()) return;
  // The desktop variant keeps the screen's current mode and stretches the window over it; 0
  // returns to a normal window.
  if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    logWarning("could not %s full screen: %s", on ? "enter" : "leave", SDL_GetError());
}

bool Platform::isFullscreen() const {
  // SDL's desktop full screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test also
  // recognises the mode that setFullscreen() enters.
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

Size Platform::iconSize() const { return impl_->icon; }

// The icon is a picture of the pack like any other: read and decoded within the same limits.
// Headless, where nobody sees the window, it is checked as far as its size and not decoded: that
// would open SDL_image in a run that may draw nothing.
void Platform::Impl::setIcon() {
  std::vector<char> bytes;
  std::string why;
  int w = 0, h = 0;
  SDL_Surface* picture = nullptr;
  bool ok = readWholeFile(assetPath(options.icon), bytes, &why, kLargestPictureFile);
  if (ok && options.headless)
    ok = checkPicture(bytes.data(), bytes.size(), &w, &h, &why);
  else if (ok)
    ok = (picture = decodePicture(bytes.data(), bytes.size(), &why)) != nullptr;
  if (!ok) {
    logWarning("no window icon: \"%s\" cannot be used (%s)", options.icon.c_str(), why.c_str());
    return;
  }
  if (picture) {
    SDL_SetWindowIcon(window, picture);
    w = picture->w, h = picture->h;
    SDL_FreeSurface(picture);
  }
  icon = {static_cast<float>(w), static_cast<float>(h)};
}

void Platform::leaveThreadsForTheExit() {
  impl_->leaveThreads = true;
  SdlAudio::leaveDeviceOpenAtEnd();
}

std::string Platform::rendererName() const {
  SDL_RendererInfo info;
  if (!impl_->device->renderer || SDL_GetRendererInfo(impl_->device->renderer, &info) != 0)
    return {};
  return info.name;
}

// --- events -------------------------------------------------------------------------------------

namespace {

bool isBackKey(SDL_Keycode k) {
  return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK;
}

}  // namespace

void Platform::Impl::cancelTouch(Director& d) {
  // Once cancelled, a later release of the same button or finger no longer matches pointer and is
  // ignored, so the director hears of a cancel or an end, not both.
  if (pointer == Pointer::kNone) return;
  pointer = Pointer::kNone;
  d.touchCancelled(lastPoint);
}

void Platform::Impl::enterBackground(Platform& p) {
  if (background) return;
  background = true;
  if (p.onBackground) p.onBackground();
}

void Platform::Impl::enterForeground(Platform& p) {
  // A window can also be restored from being maximised; without a background before it, that must
  // not call onForeground.
  if (!background) return;
  background = false;
  if (p.onForeground) p.onForeground();
}

void Platform::Impl::windowEvent(const SDL_WindowEvent& e, Director& d, Platform& p,
                                 bool& keepGoing) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // This event also follows size changes made by the program, so resizeWindow() and
      // setFullscreen() need not tell the director themselves.
      d.setWindowSize({static_cast<float>(e.data1), static_cast<float>(e.data2)});
      break;
    case SDL_WINDOWEVENT_LEAVE:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      cancelTouch(d);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      cancelTouch(d);
      enterBackground(p);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      enterForeground(p);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      keepGoing = false;
      break;
    default:
      break;
  }
}

bool Platform::pollEvents(Director& d) {
  Impl& m = *impl_;
  // Without video there is no queue to read, and only the director can end the run.
  if (!m.videoUp) return !d.hasEnded();
  bool keepGoing = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        // Quitting is only noted here. The loop still empties the queue, so a touch end waiting
        // behind the quit event reaches the director before false is returned.
        keepGoing = false;
        break;
      case SDL_WINDOWEVENT:
        m.windowEvent(e.window, d, *this, keepGoing);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        m.cancelTouch(d);
        m.enterBackground(*this);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        m.enterForeground(*this);
        break;

      // The mouse is a touch while its left button is down. Mouse events that SDL makes up from
      // a finger are skipped: the finger itself arrives below.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // While a finger holds the touch, a real mouse press is dropped; its motion and release
        // then fail the kMouse test below.
        if (m.pointer != Impl::Pointer::kNone) break;
        m.pointer = Impl::Pointer::kMouse;
        m.lastPoint = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        d.touchBegan(m.lastPoint);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || m.pointer != Impl::Pointer::kMouse) break;
        m.lastPoint = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        d.touchMoved(m.lastPoint);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (m.pointer != Impl::Pointer::kMouse) break;
        m.pointer = Impl::Pointer::kNone;
        m.lastPoint = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        d.touchEnded(m.lastPoint);
        break;

      // Fingers: the first one down is the touch, the others are ignored until it lifts.
      // Finger positions are 0..1 across the window. Touches that SDL makes up from the mouse
      // are skipped.
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& f = e.tfinger;
        if (f.touchId == SDL_MOUSE_TOUCHID) break;
        const Size win = d.windowSize();
        // Scaled to the units mouse events use: in a window of 800 x 600, a finger at 0.5, 0.25
        // becomes 400, 150.
        const Vec2 at{f.x * win.width, f.y * win.height};
        if (e.type == SDL_FINGERDOWN) {
          if (m.pointer != Impl::Pointer::kNone) break;
          m.pointer = Impl::Pointer::kFinger;
          m.finger = f.fingerId;
          m.lastPoint = at;
          d.touchBegan(at);
        } else if (m.pointer == Impl::Pointer::kFinger && f.fingerId == m.finger) {
          m.lastPoint = at;
          if (e.type == SDL_FINGERMOTION) {
            d.touchMoved(at);
          } else {
            m.pointer = Impl::Pointer::kNone;
            d.touchEnded(at);
          }
        }
        break;
      }

      case SDL_KEYDOWN:
        // SDL repeats key-down events while a key is held; skipping them gives one press per hold,
        // and keeps F11 from flipping full screen back and forth.
        if (isBackKey(e.key.keysym.sym) && !e.key.repeat) d.events().keyPressed(kKeyBack);
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) setFullscreen(!isFullscreen());
        break;
      case SDL_KEYUP:
        if (isBackKey(e.key.keysym.sym)) d.keyReleased(kKeyBack);
        break;
      default:
        break;
    }
  }
  return keepGoing && !d.hasEnded();
}

// --- frames -------------------------------------------------------------------------------------

void Platform::present() { impl_->renderer->present(); }

double Platform::lastUploadMs() const { return impl_->renderer->lastUploadMs(); }

void Platform::waitForPictures() {
  // Returns at once without a decoder, as in a headless run with default options.
  if (impl_->device->decoder) impl_->device->decoder->waitIdle();
}

void Platform::finishPictures() { impl_->renderer->finishDecoding(); }

bool Platform::decodeWhileIdle(const std::function<bool()>& timeLeft) {
  return impl_->device->decoder && impl_->device->decoder->decodeWhileIdle(timeLeft);
}

void Platform::holdPictureDecoding(bool held) {
  if (impl_->device->decoder) impl_->device->decoder->hold(held);
}

bool Platform::capture(std::vector<uint8_t>& rgba, int& width, int& height) {
  return impl_->renderer->captureWindow(rgba, width, height);
}

bool Platform::screenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // The file is written only after a successful capture; false covers a failure of either step.
  return capture(rgba, w, h) && impl_->renderer->savePng(rgba, w, h, path);
}

}  // namespace eng::sdl
