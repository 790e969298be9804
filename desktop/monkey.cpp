#include "desktop/monkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_set>

#include "app/AppActivity.h"
#include "app/AppDelegate.h"
#include "common/dish_routes.h"
#include "common/layout_check.h"
#include "desktop/trace.h"
#include "engine/event_dispatch.h"
#include "engine/sdl/platform.h"
#include "engine/sprite.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kSecond = 60;  // frames
// Bounds of the node-count invariant.
constexpr int kMostLiveNodes = 5000;
constexpr int kMostGrowthPerVisit = 400;
// A bot that stays this long on one screen is handed back to the monkey.
constexpr uint64_t kBotStall = 240 * kSecond;

// Sizes a window may be dragged to, in pixels: square, both orientations, a single pixel, huge.
const eng::Size kWindowSizes[] = {{800, 800},   {768, 1024},  {1024, 768}, {1, 1},
                                  {2560, 1600}, {1600, 2560}, {1280, 800}, {640, 360}};

// Every node of a tree, the root included.
void collect(eng::Node* n, std::unordered_set<const eng::Node*>& out) {
  out.insert(n);
  for (const auto& c : n->children()) collect(c.get(), out);
}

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

// --- dishes -------------------------------------------------------------------------------------

std::vector<std::string> dishChain(const std::string& dish) {
  const DishRoute* route = dishRoute(dish);
  if (!route) return {};
  return {route->scenes.begin(), route->scenes.end()};
}

int dishLevel(const std::string& dish) {
  const DishRoute* route = dishRoute(dish);
  return route ? route->level : 0;
}

bool dishIsPlayable(const std::string& dish) { return !builtScenesOf(dish).empty(); }

std::vector<std::string> builtScenesOf(const std::string& dish) {
  if (scenePlayers().empty()) registerScenePlayers();
  std::vector<std::string> built;
  for (const std::string& scene : dishChain(dish)) {
    if (!scenePlayers().count(scene)) break;
    built.push_back(scene);
  }
  return built;
}

// --- audio ids ----------------------------------------------------------------------------------

struct Monkey::AudioIds {
  std::set<unsigned> seen;
  std::string repeated;  // the first id handed out twice, said as the invariant
};

namespace {

// Passes every call on, and remembers every id the effect channel hands out.
class IdCheckingAudio : public eng::Audio {
 public:
  using Ids = std::set<unsigned>;
  IdCheckingAudio(std::unique_ptr<eng::Audio> inner, std::function<void(unsigned)> seen)
      : inner_(std::move(inner)), seen_(std::move(seen)) {}
  void playMusic(const std::string& file, bool loop) override { inner_->playMusic(file, loop); }
  void pauseMusic() override { inner_->pauseMusic(); }
  void resumeMusic() override { inner_->resumeMusic(); }
  void setMusicVolume(float v) override { inner_->setMusicVolume(v); }
  float musicVolume() const override { return inner_->musicVolume(); }
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override {
    const unsigned id = inner_->playEffect(file, loop, pitch, pan, gain);
    seen_(id);
    return id;
  }
  void stopEffect(unsigned id) override { inner_->stopEffect(id); }
  void pauseAllEffects() override { inner_->pauseAllEffects(); }
  void resumeAllEffects() override { inner_->resumeAllEffects(); }
  void stopAllEffects() override { inner_->stopAllEffects(); }
  void setEffectsVolume(float v) override { inner_->setEffectsVolume(v); }
  float effectsVolume() const override { return inner_->effectsVolume(); }
  void end() override { inner_->end(); }

 private:
  std::unique_ptr<eng::Audio> inner_;
  std::function<void(unsigned)> seen_;
};

}  // namespace

// --- gestures -----------------------------------------------------------------------------------

// One touch under way: the window points it visits, one a frame (held points repeat).
struct Monkey::Gesture {
  std::vector<eng::Vec2> points;
  size_t at = 0;
  // A second finger comes down at this step (ignored by the game: one touch at a time).
  size_t secondFingerAt = SIZE_MAX;
  eng::Vec2 secondFinger;
};

Monkey::Monkey(MonkeySettings settings, eng::Director& director, eng::sdl::Platform* platform,
               Trace* trace)
    : settings_(std::move(settings)),
      director_(director),
      platform_(platform),
      trace_(trace),
      random_(settings_.seed),
      audioIds_(std::make_shared<AudioIds>()) {
  if (scenePlayers().empty()) registerScenePlayers();
  launchWindow_ = director.windowSize();
  auto ids = audioIds_;
  director.setAudio(std::make_unique<IdCheckingAudio>(director.takeAudio(), [ids](unsigned id) {
    if (id != 0 && !ids->seen.insert(id).second && ids->repeated.empty())
      ids->repeated = "audio id " + std::to_string(id) + " was handed out twice";
  }));
  // A first stretch of random play, short, so the bot soon leads into the dishes.
  modeEndsAt_ = static_cast<uint64_t>(uniform(5, 15) * kSecond);
  if (!settings_.dish.empty()) dishesPlayed_.insert(settings_.dish);
}

Monkey::~Monkey() { joinThread(); }

uint32_t Monkey::next(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(random_() % n); }

double Monkey::uniform(double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(random_() >> 11) / 9007199254740992.0);
}

bool Monkey::chance(double p) { return uniform(0, 1) < p; }

eng::Node* Monkey::layer() const {
  eng::Scene* scene = director_.runningScene();
  if (!scene) return nullptr;
  return scene->children().empty() ? scene : scene->children().front().get();
}

eng::Vec2 Monkey::toWindow(eng::Vec2 layerPoint) const {
  eng::Node* l = layer();
  return director_.convertToWindow(l ? l->convertToWorldSpace(layerPoint) : layerPoint);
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

void Monkey::startBot() {
  endGesture();
  std::vector<std::string> playable;
  if (!settings_.dish.empty()) {
    playable.push_back(settings_.dish);
  } else {
    for (const DishRoute& route : dishRoutes())
      if (dishIsPlayable(route.name)) playable.push_back(route.name);
  }
  if (playable.empty()) return;
  botDish_ = playable[next(static_cast<uint32_t>(playable.size()))];
  dishesPlayed_.insert(botDish_);
  bot_ = std::make_unique<Autoplay>(botDish_);
  mode_ = Mode::kBot;
  sceneSince_ = frames_;  // the bot's time on this screen counts from now
  ++handovers_;
  ++botPhases_;
  // Mostly a while; every third time long enough to play the dish to its end.
  const double seconds = botPhases_ % 3 == 0 ? 1500 : uniform(20, 180);
  modeEndsAt_ = frames_ + static_cast<uint64_t>(seconds * kSecond);
  if (trace_ && trace_->isOpen())
    trace_->write("monkey", {{"handover", "bot"}, {"dish", botDish_}});
}

void Monkey::stopBot() {
  if (bot_) {
    if (bot_->finished()) {
      ++(bot_->endedAt().empty() ? botFinished_ : botEndedEarly_);
    }
    bot_->releaseTouch(director_, trace_);
  }
  bot_.reset();
  mode_ = Mode::kRandom;
  modeEndsAt_ = frames_ + static_cast<uint64_t>(uniform(30, 120) * kSecond);
  if (trace_ && trace_->isOpen()) trace_->write("monkey", {{"handover", "monkey"}});
}

void Monkey::beforeStep() {
  joinThread();
  if (background_ > 0) {
    if (--background_ == 0) {
      count("foreground");
      if (AppDelegate* app = application()) app->applicationWillEnterForeground();
    }
    return;  // nothing reaches a game in the background
  }
  if (mode_ == Mode::kBot) {
    // The bot stays on one screen: it found no way on from where the monkey left that screen.
    // The monkey plays on; a later handover starts afresh.
    const bool stalled = frames_ - sceneSince_ > kBotStall;
    if (stalled && director_.runningScene()) ++botStalls_[director_.runningScene()->name()];
    if ((bot_ && bot_->finished()) || frames_ >= modeEndsAt_ || stalled) {
      stopBot();
    } else {
      bot_->tick(director_, trace_);
      // Now and then the activity calls or the window changes while the bot plays.
      if (chance(1.0 / (20 * kSecond))) callbackFromAnotherThread();
      if (chance(1.0 / (40 * kSecond))) resize();
      return;
    }
  }
  if (frames_ >= modeEndsAt_) {
    startBot();
    if (mode_ == Mode::kBot) return;
    modeEndsAt_ = frames_ + 60 * kSecond;  // no dish to hand over to: play on
  }
  if (gesture_) {
    stepGesture();
  } else if (chance(1.0 / 4)) {
    startSomething();
  }
}

void Monkey::finish() {
  endGesture();
  if (bot_) bot_->releaseTouch(director_, trace_);
  joinThread();
  if (background_ > 0) {
    background_ = 0;
    if (AppDelegate* app = application()) app->applicationWillEnterForeground();
  }
  // A run that stops short has not played what it claims (a back key on the main screen quits
  // the game): it fails, and says so.
  if (settings_.until > 0 && director_.time() + 1e-9 < settings_.until) {
    char why[120];
    std::snprintf(why, sizeof why, "%s before the run's --until of %g s",
                  director_.hasEnded() ? "the game quit" : "the run was stopped", settings_.until);
    fail(why);
  }
}

bool Monkey::drawThisFrame() const { return frames_ % 600 == 599; }

// --- invariants ---------------------------------------------------------------------------------

bool Monkey::fail(const std::string& invariant) {
  if (!failure_.empty()) return false;
  char where[160];
  eng::Scene* scene = director_.runningScene();
  std::snprintf(where, sizeof where, "seed %llu, frame %llu (t = %.3f s, in %s): ",
                static_cast<unsigned long long>(settings_.seed),
                static_cast<unsigned long long>(frames_), director_.time(),
                scene ? scene->name().c_str() : "no scene");
  failure_ = where + invariant;
  return false;
}

bool Monkey::afterStep() {
  startPendingThread();
  ++frames_;
  if (!director_.isPaused()) expectedTime_ += kFrame;
  if (eng::Scene* scene = director_.runningScene()) ++framesPerScene_[scene->name()];
  return checkInvariants();
}

bool Monkey::checkInvariants() {
  if (!failure_.empty()) return false;
  eng::Scene* scene = director_.runningScene();
  if (!scene) return fail("no scene is running");
  if (scene->children().empty()) return fail("the scene " + scene->name() + " has no layer");
  if (std::abs(director_.time() - expectedTime_) > 1e-6)
    return fail("the step clock drifted: game time " + std::to_string(director_.time()) +
                " s after steps worth " + std::to_string(expectedTime_) + " s");
  if (!audioIds_->repeated.empty()) return fail(audioIds_->repeated);

  std::unordered_set<const eng::Node*> live;
  collect(scene, live);
  const int running = static_cast<int>(live.size());
  if (eng::Scene* out = director_.outgoingScene()) collect(out, live);
  const int nodes = eng::Node::liveCount();
  mostNodes_ = std::max(mostNodes_, nodes);
  if (nodes > kMostLiveNodes)
    return fail(std::to_string(nodes) + " nodes alive, more than " +
                std::to_string(kMostLiveNodes));

  // A scene change is over when the scene is new without a fade, or its fade has just ended:
  // then every node alive must be one of the running tree.
  const bool changeOver = (scene != lastScene_ && !director_.inTransition()) ||
                          (lastInTransition_ && !director_.inTransition());
  if (scene != lastScene_) sceneSince_ = frames_;
  lastScene_ = scene;
  lastInTransition_ = director_.inTransition();
  if (changeOver) {
    if (nodes != running)
      return fail(std::to_string(nodes - running) + " nodes alive outside the running " +
                  scene->name() + " once the scene change was over");
    sceneBaseNodes_ = running;
  }
  if (!director_.inTransition() && sceneBaseNodes_ >= 0 &&
      running > sceneBaseNodes_ + kMostGrowthPerVisit)
    return fail(scene->name() + " grew from " + std::to_string(sceneBaseNodes_) + " to " +
                std::to_string(running) + " nodes while it ran");

  for (const eng::Node* n : director_.events().listenerNodes())
    if (!live.count(n)) return fail("a listener outlived its node");
  for (const eng::Node* n : director_.scheduler().owners())
    if (!live.count(n)) return fail("a timer or update targets a node that is not in the scene");
  layout_.afterFrame(director_);
  if (!layout_.breaks().empty()) return fail("layout: " + layout_.breaks().front());
  return true;
}

// --- the report ---------------------------------------------------------------------------------

std::vector<std::string> Monkey::scenesNeverReached() const {
  std::vector<std::string> wanted = {"MainScreen", "LevelScreen"};
  for (const std::string& dish : dishesPlayed_)
    for (const std::string& s : builtScenesOf(dish))
      if (std::find(wanted.begin(), wanted.end(), s) == wanted.end()) wanted.push_back(s);
  std::vector<std::string> missing;
  for (const std::string& s : wanted)
    if (!framesPerScene_.count(s)) missing.push_back(s);
  return missing;
}

uint64_t Monkey::eventsThrown() const {
  uint64_t n = 0;
  for (const auto& [kind, count] : events_) n += count;
  return n;
}

std::string Monkey::report() const {
  std::string r;
  char line[256];
  std::string dishes;
  for (const std::string& d : dishesPlayed_) dishes += (dishes.empty() ? "" : ", ") + d;
  std::snprintf(line, sizeof line,
                "monkey: seed %llu, %.3f simulated hours (%llu frames), dishes: %s\n",
                static_cast<unsigned long long>(settings_.seed), director_.time() / 3600,
                static_cast<unsigned long long>(frames_), dishes.empty() ? "none" : dishes.c_str());
  r += line;
  std::snprintf(line, sizeof line, "monkey: %llu events thrown (%llu touch events):",
                static_cast<unsigned long long>(eventsThrown()),
                static_cast<unsigned long long>(touchEvents_));
  r += line;
  for (const auto& [kind, count] : events_) r += " " + kind + " " + std::to_string(count) + ",";
  if (r.back() == ',') r.pop_back();
  r += "\n";
  std::snprintf(line, sizeof line,
                "monkey: %d handovers to the bot: %d dishes played to the replay, %d ended at "
                "the last scene in the game; at most %d nodes alive\n",
                handovers_, botFinished_, botEndedEarly_, mostNodes_);
  r += line;
  if (!botStalls_.empty()) {
    r += "monkey: the bot found no way on (4 minutes on one screen) in:";
    for (const auto& [scene, count] : botStalls_)
      r += " " + scene + " " + std::to_string(count) + ",";
    r.pop_back();
    r += "\n";
  }
  r += "monkey: frames per scene:";
  for (const auto& [scene, count] : framesPerScene_)
    r += " " + scene + " " + std::to_string(count) + ",";
  if (r.back() == ',') r.pop_back();
  r += "\n";
  return r;
}
