// What a screen shows where, and a check that it can all be seen and reached.
//
// describeLayout() looks at a screen's layer: the part of it the design area shows (after the
// squeeze), every prop on show (a named picture that is visible and not fully transparent, its
// box in the layer's units) and the screen's drop targets. layoutBreaks() says what is wrong in
// that picture:
// - a prop the screen hands touches to (the settings row, the knife, a panel item...), at rest
//   while the screen listens, lies wholly inside the visible area; a prop waiting far off stage
//   (slid 1000 away, or parked at 100000) is not on offer and is not held to it;
// - every drop target lies wholly inside the visible area;
// - no prop at rest or standing still is cut by the edge of the visible area (half on screen, half
// off);
// - no prop that must stay visible (the ones handed touches and the ones the child works on,
//   such as a plate, the dough, a chutney bowl) is drawn under another prop at rest that covers
//   more than a small part of it.
// A prop under way (running an action and moving, or carried by the finger while a touch is down)
// is left alone; so is everything while a fade runs or the game is paused (in the background).
//
// LayoutCheck runs the check on every frame of a run and keeps the first break of each scene and
// prop, with its frame: "frame 812: PuriMakingPart3: puri2 sticks out past the right edge".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/geometry.h"
#include "engine/node.h"

struct LayoutProp {
  std::string name;
  eng::Rect box;           // in the screen layer's units
  bool touchable = false;  // the screen hands it touches
  bool keepShown = false;  // it must not be hidden under another prop
  bool atRest = true;      // neither it nor a parent runs an action
  bool still = false;      // it stood still since the last frame (LayoutCheck fills it in)
  int drawOrder = 0;       // later is drawn over earlier
  const eng::Node* node = nullptr;
};

struct LayoutTarget {
  std::string name;
  eng::Rect box;
};

struct LayoutView {
  std::string scene;
  eng::Rect visible;  // the design area in the screen layer's units
  bool listening = false;
  std::vector<LayoutProp> props;  // in drawing order
  std::vector<LayoutTarget> targets;
};

// The screen layer of a scene (its first child), or null.
eng::Node* screenLayerOf(eng::Scene* scene);
// What the screen layer shows now.
LayoutView describeLayout(eng::Node* layer);

struct LayoutBreak {
  std::string scene, prop, what;
};
// Everything wrong with the view; `touchDown` leaves carried props alone (nothing is at rest
// under a finger).
std::vector<LayoutBreak> layoutBreaks(const LayoutView& view, bool touchDown = false);

// A prop may cover this share of another's box (a rim over what it holds, a corner).
constexpr float kSmallPartHidden = 0.25f;
// A prop this far or more beyond the visible area is waiting off stage, not cut or lost.
constexpr float kOffStage = 250;

class LayoutCheck {
 public:
  // Checks the running screen once (call after each frame).
  void afterFrame(eng::Director& director);
  // The first break of each scene and prop, in the order they happened.
  const std::vector<std::string>& breaks() const { return breaks_; }
  // How many frames were checked (a fade's are not).
  uint64_t framesChecked() const { return checked_; }

 private:
  std::vector<std::string> breaks_;
  std::vector<std::string> seen_;  // "scene/prop" already reported
  uint64_t checked_ = 0;
  std::string lastScene_;
  std::map<const eng::Node*, eng::Rect> lastBoxes_;  // last frame's boxes, this scene
};
