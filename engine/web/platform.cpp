#include "engine/web/platform.h"

#include <emscripten/html5.h>

#include <cstring>  // Required for: std::strcmp

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/web/web_audio.h"
#include "engine/web/webgl_renderer.h"

namespace eng::web {

struct Platform::Impl {
  PlatformOptions options;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  // Shared with the picture cache and its textures, so alive can still be read after the Platform
  // has gone.
  std::shared_ptr<Device> device = std::make_shared<Device>();
  std::unique_ptr<WebGlRenderer> renderer;
  Director* director = nullptr;  // the director attached last
  int width = 0, height = 0;     // canvas pixels

  // The one touch: the mouse, or the finger that came down first.
  enum class Pointer { kNone, kMouse, kFinger };
  // Who owns the touch; kNone means the next left press or finger may begin one.
  Pointer pointer = Pointer::kNone;
  long finger = 0;
  // Where the touch was last seen, since cancelTouch() has no event position to report.
  Vec2 lastPoint;
  bool background = false;

  void listen();
  // CSS pixels on the canvas to canvas pixels.
  Vec2 toCanvas(long x, long y) const;
  void cancelTouch();
  void enterBackground(Platform& p);
  void enterForeground(Platform& p);
  Platform* owner = nullptr;
};

// --- start and stop -----------------------------------------------------------------------------

Platform::Platform(const PlatformOptions& options) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.options = options;
  m.owner = this;
  if (!options.assetDir.empty()) setAssetDirectory(options.assetDir);
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  // The canvas is opaque and drawn fresh each frame; the game needs no depth, stencil or
  // smoothing of edges (the pictures bring their own).
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.majorVersion = 1;
  attrs.minorVersion = 0;
  m.context = emscripten_webgl_create_context(options.canvas.c_str(), &attrs);
  // Zero or below is no context. alive has to be settled before the renderer is made, as its
  // constructor makes no GL objects while alive is false.
  if (m.context > 0 &&
      emscripten_webgl_make_context_current(m.context) == EMSCRIPTEN_RESULT_SUCCESS) {
    m.device->alive = true;
  } else {
    logf(LogLevel::kError, "no WebGL on the canvas %s; nothing will be drawn",
         options.canvas.c_str());
  }
  m.renderer = std::make_unique<WebGlRenderer>(m.device);
  emscripten_get_canvas_element_size(options.canvas.c_str(), &m.width, &m.height);
  m.renderer->setWindowSize(m.width, m.height);
}

Platform::~Platform() {
  Impl& m = *impl_;
  emscripten_html5_remove_all_event_listeners();
  // The director may have been destroyed already, so the stored pointer is compared with the live
  // instance before it is followed. A renderer that another Platform has installed since stays in
  // place.
  if (m.director && Director::instance() == m.director &&
      m.director->renderer() == m.renderer.get())
    m.director->setRenderer(nullptr);
  // Goes while alive is still true, because its destructor deletes GL objects only then.
  m.renderer.reset();
  // Pictures still held by sprites or the director's cache now know their textures are gone.
  m.device->alive = false;
  if (m.context > 0) emscripten_webgl_destroy_context(m.context);
}

bool Platform::hasGraphics() const { return impl_->device->alive; }

void Platform::attach(Director& director) {
  Impl& m = *impl_;
  m.director = &director;
  director.setTextures(std::make_unique<WebGlTextureCache>(m.device));
  // The page's audio functions take no player handle, so the old player has to close before the
  // new one opens; the other way round, its close would shut the new one's sound.
  director.setAudio(nullptr);
  director.setAudio(std::make_unique<WebAudio>(m.options.soundUrl, m.options.mute));
  director.setRenderer(m.renderer.get());
  director.setWindowSize({static_cast<float>(m.width), static_cast<float>(m.height)});
  m.listen();
}

void Platform::beginFrame(Director& director) {
  Impl& m = *impl_;
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(m.options.canvas.c_str(), &w, &h);
  if (w == m.width && h == m.height) return;
  m.width = w;
  m.height = h;
  m.renderer->setWindowSize(w, h);
  director.setWindowSize({static_cast<float>(w), static_cast<float>(h)});
}

// --- events -------------------------------------------------------------------------------------

namespace {

Platform::Impl& impl(void* user) { return *static_cast<Platform::Impl*>(user); }

bool isBackKey(const EmscriptenKeyboardEvent* e) {
  return std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0 ||
         std::strcmp(e->key, "GoBack") == 0 || std::strcmp(e->key, "BrowserBack") == 0;
}

EM_BOOL mouseEvent(int type, const EmscriptenMouseEvent* e, void* user) {
  Platform::Impl& m = impl(user);
  Director* d = m.director;
  if (!d) return EM_FALSE;
  const Vec2 at = m.toCanvas(e->targetX, e->targetY);
  using Pointer = Platform::Impl::Pointer;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      // Refused while a finger is the touch, so that two touches cannot overlap.
      if (e->button != 0 || m.pointer != Pointer::kNone) return EM_FALSE;
      m.pointer = Pointer::kMouse;
      m.lastPoint = at;
      d->touchBegan(at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (m.pointer != Pointer::kMouse) return EM_FALSE;
      m.lastPoint = at;
      d->touchMoved(at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0 || m.pointer != Pointer::kMouse) return EM_FALSE;
      m.pointer = Pointer::kNone;
      m.lastPoint = at;
      d->touchEnded(at);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
      // NOTE: as on the desktop, a drag that leaves the canvas is cancelled rather than
      // left hanging until a release the canvas never hears.
      if (m.pointer == Pointer::kMouse) m.cancelTouch();
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

// Fingers: the first one down is the touch, the others are ignored until it lifts. Handled
// touches are not turned into mouse events by the browser.
EM_BOOL touchEvent(int type, const EmscriptenTouchEvent* e, void* user) {
  Platform::Impl& m = impl(user);
  Director* d = m.director;
  if (!d) return EM_FALSE;
  using Pointer = Platform::Impl::Pointer;
  // The list holds fingers that are merely still down as well as the changed ones. With finger 5
  // as the touch, finger 7 landing is skipped; when 5 lifts, 7 does not take over, as only a new
  // TOUCHSTART begins a touch.
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vec2 at = m.toCanvas(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (m.pointer != Pointer::kNone) continue;
      m.pointer = Pointer::kFinger;
      m.finger = t.identifier;
      m.lastPoint = at;
      d->touchBegan(at);
    } else if (m.pointer == Pointer::kFinger && t.identifier == m.finger) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        m.lastPoint = at;
        d->touchMoved(at);
      } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
        m.pointer = Pointer::kNone;
        m.lastPoint = at;
        d->touchEnded(at);
      } else {
        m.cancelTouch();
      }
    }
  }
  return EM_TRUE;
}

EM_BOOL keyEvent(int type, const EmscriptenKeyboardEvent* e, void* user) {
  Platform::Impl& m = impl(user);
  if (!m.director || !isBackKey(e)) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    // Holding the key repeats keydown; the repeats are swallowed, so one hold is one press.
    if (!e->repeat) m.director->events().keyPressed(kKeyBack);
  } else {
    m.director->keyReleased(kKeyBack);
  }
  return EM_TRUE;  // Backspace must not take the page back as well
}

EM_BOOL visibilityEvent(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  Platform::Impl& m = impl(user);
  if (e->hidden) {
    // Comes before onBackground, so the game goes to the background with no drag under way.
    m.cancelTouch();
    m.enterBackground(*m.owner);
  } else {
    m.enterForeground(*m.owner);
  }
  return EM_FALSE;
}

EM_BOOL blurEvent(int, const EmscriptenFocusEvent*, void* user) {
  impl(user).cancelTouch();
  return EM_FALSE;
}

}  // namespace

// Mouse and touch are heard on the canvas, keys and blur on the window, so Escape works without
// the canvas having focus. The raw this stays valid because ~Platform() removes the listeners
// before the Impl goes.
void Platform::Impl::listen() {
  const char* canvas = options.canvas.c_str();
  emscripten_set_mousedown_callback(canvas, this, EM_FALSE, mouseEvent);
  emscripten_set_mousemove_callback(canvas, this, EM_FALSE, mouseEvent);
  emscripten_set_mouseup_callback(canvas, this, EM_FALSE, mouseEvent);
  emscripten_set_mouseleave_callback(canvas, this, EM_FALSE, mouseEvent);
  emscripten_set_touchstart_callback(canvas, this, EM_FALSE, touchEvent);
  emscripten_set_touchmove_callback(canvas, this, EM_FALSE, touchEvent);
  emscripten_set_touchend_callback(canvas, this, EM_FALSE, touchEvent);
  emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, touchEvent);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, keyEvent);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, keyEvent);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, visibilityEvent);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, blurEvent);
}

Vec2 Platform::Impl::toCanvas(long x, long y) const {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(options.canvas.c_str(), &cssW, &cssH);
  // Example: a canvas 1600 pixels wide shown at 800 CSS pixels gives sx = 2, so x = 100 lands on
  // pixel 200. A CSS size of zero falls back to a scale of 1 instead of dividing by zero.
  const double sx = cssW > 0 ? width / cssW : 1, sy = cssH > 0 ? height / cssH : 1;
  return {static_cast<float>(x * sx), static_cast<float>(y * sy)};
}

void Platform::Impl::cancelTouch() {
  if (pointer == Pointer::kNone) return;
  // Cleared first, so a second cause, such as blur followed by hiding, finds kNone and the
  // director hears one cancel.
  pointer = Pointer::kNone;
  if (director) director->touchCancelled(lastPoint);
}

void Platform::Impl::enterBackground(Platform& p) {
  // The flag pairs the two callbacks: a repeated hide, or a show without a hide before it, calls
  // nothing.
  if (background) return;
  background = true;
  if (p.onBackground) p.onBackground();
}

void Platform::Impl::enterForeground(Platform& p) {
  if (!background) return;
  background = false;
  if (p.onForeground) p.onForeground();
}

void Platform::back() {
  Impl& m = *impl_;
  if (!m.director) return;
  // Both halves are sent at once, since a history step has no release of its own.
  m.director->events().keyPressed(kKeyBack);
  m.director->keyReleased(kKeyBack);
}

// --- frames -------------------------------------------------------------------------------------

bool Platform::capture(std::vector<uint8_t>& rgba, int& width, int& height) {
  return impl_->renderer->captureWindow(rgba, width, height);
}

bool Platform::screenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  return capture(rgba, w, h) && impl_->renderer->savePng(rgba, w, h, path);
}

// --- pictures on their way -----------------------------------------------------------------------

namespace {

WebGlTextureCache* webTextures(Director* director) {
  return director ? dynamic_cast<WebGlTextureCache*>(&director->textures()) : nullptr;
}

}  // namespace

void Platform::picturesComing(PictureSizes sizes) {
  if (WebGlTextureCache* t = webTextures(impl_->director)) t->expect(std::move(sizes));
}

void Platform::picturesArrived() {
  if (WebGlTextureCache* t = webTextures(impl_->director)) t->arrived();
}

bool Platform::waitingForPictures() const {
  const WebGlTextureCache* t = webTextures(impl_->director);
  return t && t->waiting();
}

int Platform::lastDrawCalls() const { return impl_->renderer->lastDrawCalls(); }

int Platform::lastTriangles() const { return impl_->renderer->lastTriangles(); }

}  // namespace eng::web
