// The monkey: a seeded player that does to the game what small children do to a tablet, and
// checks after every frame that the game is still whole.
//
// What it throws, mostly at the props of the running screen (found by node name and bounding
// box, so that it really plays): taps, drags, stirs, long presses, two quick touches and a second
// finger, the back key, background and foreground, the banner and video callbacks of the
// activity from a thread of their own, and window resizes (square, portrait, 1x1, huge). Every
// so often it hands over to the autoplay bot for a while, so that every scene of every dish in
// the game is reached; the bot takes over wherever the monkey left the game.
//
// After every frame it checks:
// - a scene is running, with its screen layer;
// - the step clock is fixed: the game time is the count of steps (not paused) times 1/60 s;
// - the live-node count is bounded, a screen grows by no more than a bounded number of nodes
//   while it runs, and once a scene change is over every live node belongs to the running tree;
// - no listener outlives its node, and no timer or update targets a node that is gone;
// - audio ids are unique;
// - the layout holds (common/layout_check.h): what the child touches or works on is in sight.
// A failed invariant ends the run with the seed, the frame and the invariant: the same seed
// replays it exactly (threads hand their work over at a fixed point of the frame).
//
// The back key on the main screen quits the app, so the monkey leaves that one key out there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/layout_check.h"
#include "desktop/autoplay.h"
#include "engine/director.h"
#include "engine/geometry.h"

namespace eng::sdl {
class Platform;
}
class Trace;

struct MonkeySettings {
  uint64_t seed = 0;
  std::string dish;       // the dish the bot plays at a handover; empty: any dish in the game
  bool windowed = false;  // in a window the monkey also stalls the main thread now and then
  double until = 0;       // the game time the run must last (--until); finish() fails one short
};

// The scenes of each dish, in order (the chain of the game; the first comes from the carousel).
std::vector<std::string> dishChain(const std::string& dish);
// The carousel's dish number of a dish name ("bhel" 1 ... "sev" 4), 0 for an unknown one.
int dishLevel(const std::string& dish);
// True when the dish's first step is in the game (it has an autoplay player).
bool dishIsPlayable(const std::string& dish);
// The scenes of the dish that are in the game and reachable: the chain up to the first scene
// that has no autoplay player yet.
std::vector<std::string> builtScenesOf(const std::string& dish);

class Monkey {
 public:
  // The platform may be null (then resizes go straight to the director).
  Monkey(MonkeySettings settings, eng::Director& director, eng::sdl::Platform* platform,
         Trace* trace);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  // Before the director's step: this frame's input.
  void beforeStep();
  // After the step: the invariants. False once one has failed.
  bool afterStep();
  // Headless, a frame is drawn now and then, so that drawing is checked too.
  bool drawThisFrame() const;
  // Ends what is under way (a touch, the background, a thread) before the run stops; fails the
  // run if it stopped before its `until`.
  void finish();

  // "seed 7, frame 1234 (t = 20.567 s, in BhelV2): <invariant>", once one has failed.
  const std::string& failure() const { return failure_; }
  // The built scenes of the dishes played that were never reached.
  std::vector<std::string> scenesNeverReached() const;
  // Simulated time, events thrown by kind, frames per scene, handovers.
  std::string report() const;

  uint64_t frames() const { return frames_; }
  uint64_t eventsThrown() const;
  const std::map<std::string, uint64_t>& framesPerScene() const { return framesPerScene_; }

 private:
  struct Gesture;
  enum class Mode { kRandom, kBot };

  uint32_t next(uint32_t n);  // uniform in [0, n)
  double uniform(double lo, double hi);
  bool chance(double p);
  void count(const std::string& kind) { ++events_[kind]; }

  eng::Node* layer() const;
  // A point to touch, in window pixels: mostly on a prop of the running screen.
  eng::Vec2 target();
  eng::Vec2 toWindow(eng::Vec2 layerPoint) const;
  void touch(int phase, eng::Vec2 window);
  void startSomething();
  void stepGesture();
  void endGesture();
  void startBot();
  void stopBot();
  void resize();
  void callbackFromAnotherThread();
  void startPendingThread();
  void joinThread();
  bool fail(const std::string& invariant);
  bool checkInvariants();

  MonkeySettings settings_;
  eng::Director& director_;
  eng::sdl::Platform* platform_;
  Trace* trace_;
  std::mt19937_64 random_;

  Mode mode_ = Mode::kRandom;
  uint64_t modeEndsAt_ = 0;  // frame
  int botPhases_ = 0;
  std::unique_ptr<Autoplay> bot_;
  std::string botDish_;
  std::unique_ptr<Gesture> gesture_;
  int background_ = 0;                     // frames left in the background, 0 in the foreground
  std::function<void()> pendingCallback_;  // starts on its thread after this frame's step
  std::thread thread_;
  eng::Size launchWindow_;

  // Invariant state.
  uint64_t frames_ = 0;
  double expectedTime_ = 0;
  eng::Scene* lastScene_ = nullptr;
  bool lastInTransition_ = false;
  int sceneBaseNodes_ = -1;
  uint64_t sceneSince_ = 0;  // the frame the running scene came in  // the running tree's size once
                             // its scene change was over
  struct AudioIds;
  std::shared_ptr<AudioIds> audioIds_;  // shared with the checking player in the director
  std::string failure_;
  LayoutCheck layout_;

  // Figures.
  std::map<std::string, uint64_t> events_;
  std::map<std::string, uint64_t> framesPerScene_;
  std::set<std::string> dishesPlayed_;
  int handovers_ = 0, botFinished_ = 0, botEndedEarly_ = 0;
  std::map<std::string, int> botStalls_;  // screens the bot found no way on from
  int mostNodes_ = 0;
  uint64_t touchEvents_ = 0;  // downs, moves and ups sent by the monkey itself
};
