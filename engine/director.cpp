#include "engine/director.h"

#include <algorithm>  // Required for: std::clamp

#include "engine/log.h"
#include "engine/paths.h"

namespace eng {

namespace {
Director* gInstance = nullptr;
}

Director::Director() {
  gInstance = this;
  textures_ = std::make_unique<FixedSizeTextures>();
  audio_ = std::make_unique<RecordingAudio>([this] { return time_; });
}

Director::~Director() {
  // Let every scene go while the managers still exist, then stop the managers from calling back.
  RefPtr<Scene> scenes[] = {std::move(running_), std::move(outgoing_), std::move(pending_)};
  for (auto& s : scenes) releaseScene(s);
  gInstance = nullptr;
}

Director* Director::instance() { return gInstance; }

KvStore& Director::store() {
  if (!store_) store_ = std::make_unique<KvStore>(writableDirectory() + "UserDefault.kv");
  return *store_;
}

// --- geometry -----------------------------------------------------------------------------------

Vec2 Director::convertToGL(Vec2 p) const {
  return {p.x * design_.width / window_.width,
          (window_.height - p.y) * design_.height / window_.height};
}

Vec2 Director::convertToWindow(Vec2 p) const {
  return {p.x * window_.width / design_.width,
          window_.height - p.y * window_.height / design_.height};
}

Vec2 Director::layerToWindow(const Node* layer, Vec2 p) const {
  return convertToWindow(layer ? layer->convertToWorldSpace(p) : p);
}

Affine Director::designToWindow() const {
  const float sx = window_.width / design_.width, sy = window_.height / design_.height;
  return {sx, 0, 0, -sy, 0, window_.height};
}

// --- scenes -------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
  if (running_ || !scene) return;
  running_ = scene;
  running_->onEnter();
  if (onSceneEntered) onSceneEntered(scene);
}

void Director::replaceScene(Scene* scene) { replaceScene(scene, 0); }

void Director::replaceScene(Scene* scene, double seconds) {
  if (!scene) return;
  // A scene asked for earlier in this step never runs: let it go now, with the actions and
  // timers its set-up started (they would otherwise keep its props alive, turning, for ever).
  if (pending_ && pending_.get() != scene && pending_ != running_) {
    RefPtr<Scene> dropped = std::move(pending_);
    releaseScene(dropped);
  }
  pending_ = scene;
  pendingFade_ = seconds;
}

void Director::releaseScene(RefPtr<Scene>& scene) {
  if (!scene) return;
  RefPtr<Scene> s = std::move(scene);
  if (s->isRunning()) s->onExit();
  s->cleanup();
  s->removeAllChildren();
}

void Director::applyPendingScene() {
  if (!pending_) return;
  if (pending_ == running_) {  // asked to replace a scene with itself: nothing to do
    pending_.reset();
    return;
  }
  RefPtr<Scene> next = std::move(pending_);
  const double fade = pendingFade_;
  // A fade already running ends at once: its old scene goes now.
  if (outgoing_) finishFade();
  if (fade > 0 && running_) {
    outgoing_ = std::move(running_);
    running_ = next;
    fadeLength_ = fade;
    fadeElapsed_ = 0;
    events_.setEnabled(false);
    running_->onEnter();
    if (onSceneEntered) onSceneEntered(running_.get());
    return;
  }
  releaseScene(running_);
  running_ = next;
  running_->onEnter();
  if (onSceneEntered) onSceneEntered(running_.get());
  textures_->removeUnused();
  if (onSceneReleased) onSceneReleased();
}

void Director::finishFade() {
  releaseScene(outgoing_);
  fadeLength_ = fadeElapsed_ = 0;
  events_.setEnabled(true);
  textures_->removeUnused();
  if (onSceneReleased) onSceneReleased();
}

float Director::fadeAmount() const {
  if (!outgoing_ || fadeLength_ <= 0) return 0;
  const double half = fadeLength_ / 2;
  const double t = fadeElapsed_ < half ? fadeElapsed_ / half : 1 - (fadeElapsed_ - half) / half;
  return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

// --- the frame ----------------------------------------------------------------------------------

void Director::step(double dt) {
  mainQueue_.drain();
  if (!paused_) {
    time_ += dt;
    actions_.beginStep();
    scheduler_.beginStep();
    actions_.run(dt);
    scheduler_.run(dt);
    actions_.endStep();
    scheduler_.endStep();
    if (outgoing_) {
      fadeElapsed_ += dt;
      if (fadeElapsed_ >= fadeLength_ - 1e-9) finishFade();
    }
  }
  applyPendingScene();
  ++frames_;
  if (onFramePhase) onFramePhase(FramePhase::kStepped);
}

void Director::buildQueue(RenderQueue& queue) {
  queue.clear();
  // During the first half of a fade the old scene shows, darkening; then the new one.
  const bool showOld = outgoing_ && fadeElapsed_ < fadeLength_ / 2;
  Scene* shown = showOld ? outgoing_.get() : running_.get();
  if (shown) shown->visit(queue, Affine{}, 255);
  if (const float cover = fadeAmount(); cover > 0) {
    queue.addQuad(nullptr, Affine{}, design_, {0, 0, 0, static_cast<uint8_t>(cover * 255 + 0.5f)},
                  1e30f);
  }
  queue.sort();
}

void Director::frame(double dt) {
  step(dt);
  if (!renderer_) return;
  // While a fade still shows the old scene, the renderer sees the new one's frame ahead.
  if (outgoing_ && running_ && fadeElapsed_ < fadeLength_ / 2 && renderer_->preparesAhead()) {
    ahead_.clear();
    running_->visit(ahead_, Affine{}, 255);
    ahead_.sort();
    renderer_->prepare(ahead_, designToWindow());
  }
  buildQueue(queue_);
  if (onFramePhase) onFramePhase(FramePhase::kQueued);
  renderer_->render(queue_, designToWindow());
  if (onFramePhase) onFramePhase(FramePhase::kDrawn);
}

}  // namespace eng
