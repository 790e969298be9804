// The monkey's gestures: where it touches (mostly the running screen's props), taps, drags,
// stirs, long presses, quick touches, the back key, the background, the activity's callbacks
// from a thread of their own, and window resizes.
#include <chrono>
#include <cmath>
#include <thread>

#include "app/AppActivity.h"
#include "app/AppDelegate.h"
#include "engine/event_dispatch.h"
#include "engine/sdl/platform.h"
#include "harness/monkey.h"
#include "harness/trace.h"

namespace {

// Sizes a window may be dragged to, in pixels: square, both orientations, a single pixel, huge.
const eng::Size kWindowSizes[] = {{800, 800},   {768, 1024},  {1024, 768}, {1, 1},
                                  {2560, 1600}, {1600, 2560}, {1280, 800}, {640, 360}};

// A prop that can be touched: its box in the screen layer's units, and whether it has a name.
struct Prop {
  eng::Rect box;
  bool named;
};

// The touchable props under `n`: visible nodes with a size, as boxes in the layer's units.
void props(eng::Node* layer, eng::Node* n, std::vector<Prop>& out) {
  for (const auto& c : n->children()) {
    eng::Node* child = c.get();
    if (!child->visible()) continue;
    const eng::Size size = child->contentSize();
    if (size.width > 0 && size.height > 0 && child != layer) {
      const eng::Affine toWorld = child->nodeToWorldTransform();
      float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
      for (eng::Vec2 corner : {eng::Vec2{0, 0}, eng::Vec2{size.width, 0}, eng::Vec2{0, size.height},
                               eng::Vec2{size.width, size.height}}) {
        const eng::Vec2 p = layer->convertToNodeSpace(toWorld.apply(corner));
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      }
      // Props parked far off-screen (waiting to slide in) are not worth a touch.
      if (std::isfinite(minX) && std::abs(minX) < 5000 && std::abs(minY) < 5000)
        out.push_back({{minX, minY, maxX - minX, maxY - minY}, !child->name().empty()});
    }
    props(layer, child, out);
  }
}

}  // namespace

eng::Vec2 Monkey::toWindow(eng::Vec2 layerPoint) const {
  return director_.layerToWindow(layer(), layerPoint);
}

eng::Vec2 Monkey::target() {
  eng::Node* l = layer();
  const eng::Size design = director_.designSize();
  const eng::Size window = director_.windowSize();
  const double pick = uniform(0, 1);
  if (l && pick < 0.7) {
    std::vector<Prop> found;
    props(l, l, found);
    // What a finger can reach: the window, in the layer's units.
    const eng::Vec2 a = l->convertToNodeSpace(director_.convertToGL({0, 0}));
    const eng::Vec2 b = l->convertToNodeSpace(director_.convertToGL({window.width, window.height}));
    const eng::Rect visible{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                            std::abs(b.y - a.y)};
    // Now and then a prop waiting off the screen, as only a script could touch it.
    const bool anywhere = chance(0.03);
    // Named props (the ones the game and the bot work with) three times as often.
    std::vector<size_t> weighted;
    for (size_t i = 0; i < found.size(); ++i) {
      if (!anywhere && !found[i].box.intersectsRect(visible)) continue;
      for (int k = found[i].named ? 3 : 1; k > 0; --k) weighted.push_back(i);
    }
    if (!weighted.empty()) {
      const eng::Rect& box = found[weighted[next(static_cast<uint32_t>(weighted.size()))]].box;
      const eng::Vec2 p =
          chance(0.4)
              ? eng::Vec2{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2}
              : eng::Vec2{
                    static_cast<float>(uniform(box.origin.x, box.origin.x + box.size.width)),
                    static_cast<float>(uniform(box.origin.y, box.origin.y + box.size.height))};
      return toWindow(p);
    }
  }
  if (pick < 0.9) {
    // Anywhere in the design area.
    return toWindow({static_cast<float>(uniform(0, design.width)),
                     static_cast<float>(uniform(0, design.height))});
  }
  // Anywhere near the window, its edges and a little beyond them included.
  return {static_cast<float>(uniform(-0.1, 1.1) * window.width),
          static_cast<float>(uniform(-0.1, 1.1) * window.height)};
}

void Monkey::touch(int phase, eng::Vec2 window) {
  ++touchEvents_;
  if (trace_ && trace_->isOpen()) {
    static const char* const phases[] = {"down", "move", "up"};
    eng::Node* l = layer();
    const eng::Vec2 p = l ? l->convertToNodeSpace(director_.convertToGL(window)) : window;
    trace_->write("touch", {{"phase", phases[phase]}, {"x", p.x}, {"y", p.y}, {"monkey", true}});
  }
  if (phase == 0) director_.touchBegan(window);
  if (phase == 1) director_.touchMoved(window);
  if (phase == 2) director_.touchEnded(window);
}

// --- what the monkey does -----------------------------------------------------------------------

void Monkey::startSomething() {
  const double r = uniform(0, 1);
  auto gesture = std::make_unique<Gesture>();
  auto hold = [&](eng::Vec2 p, int frames) {
    for (int i = 0; i < frames; ++i) gesture->points.push_back(p);
  };
  auto line = [&](eng::Vec2 from, eng::Vec2 to, int frames) {
    for (int i = 1; i <= frames; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(frames);
      gesture->points.push_back(from + (to - from) * t);
    }
  };
  const bool onMainScreen =
      director_.runningScene() && director_.runningScene()->name() == "MainScreen";
  if (r < 0.34) {  // a tap
    count("tap");
    hold(target(), 1 + static_cast<int>(next(8)));
  } else if (r < 0.58) {  // a drag, sometimes with a second finger meanwhile
    count("drag");
    const eng::Vec2 from = target(), to = target();
    hold(from, 1);
    line(from, to, 4 + static_cast<int>(next(56)));
    hold(to, static_cast<int>(next(10)));
    if (chance(0.15)) {
      count("second finger");
      gesture->secondFingerAt = next(static_cast<uint32_t>(gesture->points.size()));
      gesture->secondFinger = target();
    }
  } else if (r < 0.66) {  // a stir: round and round a spot
    count("stir");
    const eng::Vec2 centre = target();
    const float radius = static_cast<float>(uniform(20, 120));
    const int frames = 30 + static_cast<int>(next(150));
    const double turns = uniform(1, 6);
    for (int i = 0; i <= frames; ++i) {
      const double a = 2 * M_PI * turns * i / frames;
      gesture->points.push_back(centre + eng::Vec2{static_cast<float>(std::cos(a)) * radius,
                                                   static_cast<float>(std::sin(a)) * radius});
    }
  } else if (r < 0.73) {  // a long press, trembling a little
    count("long press");
    const eng::Vec2 at = target();
    const int frames = 45 + static_cast<int>(next(255));
    for (int i = 0; i < frames; ++i)
      gesture->points.push_back(
          at + eng::Vec2{static_cast<float>(uniform(-3, 3)), static_cast<float>(uniform(-3, 3))});
  } else if (r < 0.80) {  // two quick touches: tap, tap, a frame or two apart
    count("two quick touches");
    const eng::Vec2 a = target();
    const eng::Vec2 b = chance(0.5) ? a : target();
    touch(0, a);
    touch(2, a);
    hold(b, 1 + static_cast<int>(next(2)));
  } else if (r < 0.83) {
    if (onMainScreen) return;  // it would quit the app
    count("back key");
    if (trace_ && trace_->isOpen()) trace_->write("key", {{"code", eng::kKeyBack}});
    director_.events().keyPressed(eng::kKeyBack);
    director_.keyReleased(eng::kKeyBack);
    return;
  } else if (r < 0.85) {  // two back keys in a row
    if (onMainScreen) return;
    count("back key");
    count("back key");
    for (int i = 0; i < 2; ++i) {
      if (trace_ && trace_->isOpen()) trace_->write("key", {{"code", eng::kKeyBack}});
      director_.keyReleased(eng::kKeyBack);
    }
    return;
  } else if (r < 0.865) {
    count("background");
    if (AppDelegate* app = application()) app->applicationDidEnterBackground();
    background_ = 30 + static_cast<int>(next(300));
    return;
  } else if (r < 0.895) {
    callbackFromAnotherThread();
    return;
  } else if (r < 0.915) {
    resize();
    return;
  } else if (r < 0.92 && settings_.windowed) {
    // A stall: the main thread stops, as under a debugger or a slow disk.
    count("stall");
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + next(1300)));
    return;
  } else {
    return;  // a moment of nothing
  }
  gesture_ = std::move(gesture);
  touch(0, gesture_->points.front());
}

void Monkey::stepGesture() {
  Gesture& g = *gesture_;
  if (g.at == g.secondFingerAt) {
    ++touchEvents_;
    director_.touchBegan(g.secondFinger);  // heard by no one: one touch at a time
  }
  if (++g.at < g.points.size()) {
    touch(1, g.points[g.at]);
    return;
  }
  endGesture();
}

void Monkey::endGesture() {
  if (!gesture_) return;
  const eng::Vec2 last = gesture_->points[std::min(gesture_->at, gesture_->points.size() - 1)];
  gesture_.reset();
  touch(2, last);
}

void Monkey::resize() {
  count("window resize");
  eng::Size size = kWindowSizes[next(std::size(kWindowSizes))];
  if (chance(0.25)) size = launchWindow_;
  const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
  if (platform_) {
    platform_->resizeWindow(w, h);
  } else {
    director_.setWindowSize(size);
  }
}

// The activity's native callbacks come from its own thread. The thread starts once this frame's
// step is over and is joined before the next one, so what it posts always lands in that next
// step, whatever the machine's load: a seed replays exactly.
void Monkey::callbackFromAnotherThread() {
  const int which = static_cast<int>(next(3));
  const float ratio = static_cast<float>(uniform(0.5, 1.0));
  const bool flag = chance(0.7);
  count(which == 0 ? "banner callback" : "video callback");
  pendingCallback_ = [which, ratio, flag] {
    if (which == 0) AppActivity::callScaleMyView(ratio);
    if (which == 1) AppActivity::callSetRewardedVideoClosed(flag);
    if (which == 2) AppActivity::callSetRewardedVideoCompleted(flag);
  };
}

void Monkey::startPendingThread() {
  if (!pendingCallback_) return;
  joinThread();
  thread_ = std::thread(std::move(pendingCallback_));
  pendingCallback_ = nullptr;
}

void Monkey::joinThread() {
  if (thread_.joinable()) thread_.join();
}
