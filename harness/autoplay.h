// The autoplay bot: plays a dish from the main screen to the replay button by itself, through
// the same touch injection as a script, finding props by their node names.
//
// Each screen has a player (harness/autoplay/, one file per screen): a function that looks at the
// running screen's layer and says what to do next — a stroke (a touch going down at its first
// point, moving through the others and lifting at the last), nothing yet (an animation is
// running, a prop is not in place), or that the screen's work is all done (sceneDone()). The
// bot asks only when no stroke is under way, the scene is not fading, and a short pause has
// passed since the last stroke.
//
// A screen whose work is done but that stays on screen has not handed over to its next scene:
// the bot then ends its run there, saying so (the game goes no further for that dish).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/geometry.h"
#include "engine/node.h"

class Trace;

struct Stroke {
  std::vector<eng::Vec2> points;  // in the screen layer's units; one point is a tap
  int framesPerPoint = 2;         // frames spent on each move
  int holdFrames = 0;             // frames to stay down at the last point before lifting
  int pauseAfter = 20;            // frames to wait after lifting before asking again
  bool done = false;              // no stroke: the screen's work is all done
};

// A stroke dragging from one point to another in even steps.
Stroke dragStroke(eng::Vec2 from, eng::Vec2 to, int steps = 12);
// A stroke visiting every point in turn (stirring, rubbing).
Stroke pathStroke(std::vector<eng::Vec2> points, int framesPerPoint = 2);
// A tap.
Stroke tapStroke(eng::Vec2 at);
// The screen's work is all done: the bot only waits for the next scene.
Stroke sceneDone();

// The screen hears touches: it is a step scene whose listener is registered and not held off.
bool listening(eng::Node* layer);
// The node runs no action (it has arrived, stopped pulsing, finished its animation).
bool atRest(const eng::Node* n);

// Where a node sits in the screen layer's units (its position through every ancestor).
eng::Vec2 inLayer(eng::Node* layer, eng::Node* node);

struct AutoplayContext {
  eng::Node* layer;  // the running screen's layer
  std::string dish;  // "bhel", ...
  int visits;        // how many times this screen class has been entered so far
};
using ScenePlayer = std::function<std::optional<Stroke>(const AutoplayContext&)>;

// The players by screen class name. Each screen's file adds its own in
// registerScenePlayers() (harness/autoplay/players.cpp calls them all).
std::map<std::string, ScenePlayer>& scenePlayers();
void registerScenePlayers();

class Autoplay {
 public:
  // One dish ("bhel", "pani", "samosa", "sev"), or "all": the four one after another, each
  // meal left through the menu button for the dish menu and the next dish. Each dish is served
  // again `replays` times by the replay button (and eaten again in between) before it is done.
  explicit Autoplay(const std::string& dish, int replays = 1);
  // Call once per frame, before the director's frame.
  void tick(eng::Director& director, Trace* trace);
  // Every dish's meal was eaten, replay pressed, and the new eating view is on screen (or the
  // run ended where a dish goes no further, see endedAt()).
  bool finished() const { return finished_; }
  // The dishes whose replay button served them again, in order.
  const std::vector<std::string>& served() const { return served_; }
  // The run ended on a screen whose work was done and that no next scene replaced. The
  // screen's class name, or empty.
  const std::string& endedAt() const { return endedAt_; }
  const std::vector<std::string>& scenesSeen() const { return scenes_; }
  // The game time at which an eating view last entered (0 before the first): how far the bot
  // has got, however many replays it has still to press.
  double lastMealAt() const { return lastMealAt_; }
  // Lifts a stroke under way where it has got to (another player takes over the touch).
  void releaseTouch(eng::Director& director, Trace* trace);

 private:
  bool tapMenu(eng::Director& director, eng::Node* layer, Trace* trace);

  std::vector<std::string> dishes_;
  int replays_ = 1;
  int eatingInARow_ = 0;  // eating views entered one after another
  double lastMealAt_ = 0;
  std::string dish_;  // the dish being played
  std::vector<std::string> served_;
  bool menuDue_ = false;  // a meal is over and another dish follows: back to the dish menu
  std::vector<std::string> scenes_;
  std::map<std::string, int> visits_;
  eng::Scene* lastScene_ = nullptr;
  std::optional<Stroke> stroke_;
  size_t point_ = 0;
  int wait_ = 0;
  int settle_ = 0;
  int doneFrames_ = 0;  // frames since the running screen said its work is done
  bool finished_ = false;
  std::string endedAt_;
};
