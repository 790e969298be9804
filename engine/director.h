// The director: the running scene, the design resolution, the frame and the engine's services.
//
// [SECTION] Services
// [SECTION] Geometry: window, design resolution, conversions
// [SECTION] Scenes and fades
// [SECTION] The frame
//
// One director exists at a time (the program's or a test's); Director::instance() finds it.
// Nothing here reads a clock: frame(dt) advances the engine by the dt it is given.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/event_dispatch.h"
#include "engine/geometry.h"
#include "engine/kv_store.h"
#include "engine/main_queue.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render_queue.h"
#include "engine/scheduler.h"
#include "engine/texture.h"

namespace eng {

class Director {
 public:
  Director();
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;
  static Director* instance();

  // [SECTION] Services ---------------------------------------------------------------------------
  ActionManager& actions() { return actions_; }
  Scheduler& scheduler() { return scheduler_; }
  EventDispatcher& events() { return events_; }
  Random& random() { return random_; }
  // Work posted from other threads; run at the start of each step.
  MainQueue& mainQueue() { return mainQueue_; }
  TextureCache& textures() { return *textures_; }
  void setTextures(std::unique_ptr<TextureCache> t) { textures_ = std::move(t); }
  Audio& audio() { return *audio_; }
  void setAudio(std::unique_ptr<Audio> a) { audio_ = std::move(a); }
  // Hands the player over (to wrap it, e.g. in a tracer); set another one before the next use.
  std::unique_ptr<Audio> takeAudio() { return std::move(audio_); }
  // The store lives in the writable directory; opened on first use.
  KvStore& store();
  void setStore(std::unique_ptr<KvStore> s) { store_ = std::move(s); }
  void setRenderer(RenderBackend* r) { renderer_ = r; }
  RenderBackend* renderer() const { return renderer_; }

  // [SECTION] Geometry ---------------------------------------------------------------------------
  // The drawing surface, by name; empty until the platform or the app installs one.
  const std::string& view() const { return view_; }
  void setView(const std::string& name) { view_ = name; }
  // Window size in pixels.
  void setWindowSize(Size px) { window_ = px; }
  Size windowSize() const { return window_; }
  // The design area is stretched to fill the window on both axes (exact fit).
  void setDesignResolution(Size design) { design_ = design; }
  Size designSize() const { return design_; }
  // Window pixels (y down) to design units (y up), and back.
  Vec2 convertToGL(Vec2 windowPoint) const;
  Vec2 convertToWindow(Vec2 glPoint) const;
  // Design units to window pixels, y down (what a renderer draws with).
  Affine designToWindow() const;

  // [SECTION] Scenes and fades -------------------------------------------------------------------
  // Runs the first scene at once.
  void runWithScene(Scene* scene);
  // Replaces the running scene at the end of the current step (safe from any callback). Asked
  // again within the same step, the later scene wins and the earlier one is let go unrun.
  void replaceScene(Scene* scene);
  // Replaces it through a fade of `seconds`: the old scene darkens for half, the new one brightens
  // for half. Event dispatch is off for the whole fade. The new scene runs (its timers and actions
  // count) from the start of the fade; the old one runs until the fade ends and it is released.
  void replaceScene(Scene* scene, double seconds);
  // The scene that is running, or the incoming one during a fade.
  Scene* runningScene() const { return running_.get(); }
  bool inTransition() const { return static_cast<bool>(outgoing_); }
  // The scene fading out during a fade, or null.
  Scene* outgoingScene() const { return outgoing_.get(); }
  // Black cover of a fade now, 0..1.
  float fadeAmount() const;
  // Hears each scene as it enters (the trace logs its name).
  std::function<void(Scene*)> onSceneEntered;
  // Hears each touch as it begins (window pixels), before any listener does.
  std::function<void(Vec2)> onTouchBegan;
  // Hears each completed scene change, after the old scene has been released.
  std::function<void()> onSceneReleased;
  // Hears each phase of a frame as it ends, for a program that times them (the director itself
  // reads no clock): the step (of frame() or step()), the draw list, the drawing.
  enum class FramePhase { kStepped, kQueued, kDrawn };
  std::function<void(FramePhase)> onFramePhase;

  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double animationInterval() const { return interval_; }
  // Pause stops timers, actions and fades; drawing goes on.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // Asks the program to stop after this frame.
  void end() { ended_ = true; }
  bool hasEnded() const { return ended_; }

  // [SECTION] The frame --------------------------------------------------------------------------
  // One frame: step timers, updates and actions by dt; apply a scene change; draw.
  void frame(double dt);
  // Steps without drawing (tests that need no pixels).
  void step(double dt);
  // Builds the draw queue of the current frame (scene, fade cover) without rendering it.
  void buildQueue(RenderQueue& queue);
  double time() const { return time_; }
  uint64_t frameCount() const { return frames_; }

  // Input from the window, in window pixels (y down).
  void touchBegan(Vec2 windowPoint) {
    if (onTouchBegan) onTouchBegan(windowPoint);
    events_.touchBegan(convertToGL(windowPoint));
  }
  void touchMoved(Vec2 windowPoint) { events_.touchMoved(convertToGL(windowPoint)); }
  void touchEnded(Vec2 windowPoint) { events_.touchEnded(convertToGL(windowPoint)); }
  void touchCancelled(Vec2 windowPoint) { events_.touchCancelled(convertToGL(windowPoint)); }
  void keyReleased(int code) { events_.keyReleased(code); }

 private:
  void applyPendingScene();
  void finishFade();
  void releaseScene(RefPtr<Scene>& scene);

  ActionManager actions_;
  Scheduler scheduler_;
  EventDispatcher events_;
  Random random_;
  MainQueue mainQueue_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<KvStore> store_;
  RenderBackend* renderer_ = nullptr;
  RenderQueue queue_;
  RenderQueue ahead_;  // the next scene under a fade, for a renderer that prepares ahead

  std::string view_;
  Size window_{1024, 768};
  Size design_{1024, 768};
  RefPtr<Scene> running_, outgoing_, pending_;
  double pendingFade_ = 0;
  double fadeLength_ = 0, fadeElapsed_ = 0;
  double interval_ = 1.0 / 60;
  double time_ = 0;
  uint64_t frames_ = 0;
  bool paused_ = false;
  bool ended_ = false;
};

}  // namespace eng
