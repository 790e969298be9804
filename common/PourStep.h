// What the pouring steps share: a panel of items offered one at a time at their rest places on
// the right, each taken up by a touch, carried a fixed distance above (or below) the finger, and
// dropped the moment its box touches a fixed square over the bowl or pan, during the move, not
// when the finger lifts. An item that has been dropped carries tag 1 and never drops again; one
// let go anywhere else flies home in 0.2 s.
//
// Each scene keeps its own table of values (pictures, rest places, lifts, its square, prompts,
// timings) and tells its own story with these pieces: what the touch may take, what rides along
// with the item (a plate, a bowl), what tips and pours, and how the next item comes on.
//
// Node names: the panel items are "item0", "item1", ... in the order they are added.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/StepScene.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class PourStep : public StepScene {
 public:
  // A panel item's tag once it has been dropped (the engine's default tag is -1).
  static constexpr int kUsed = 1;
  // Seconds an item let go away from the target takes to fly home.
  static constexpr double kHomeFlight = 0.2;

 protected:
  explicit PourStep(Frame frame) : StepScene(frame) {}

  // Which panel item a touch may take.
  struct PickRule {
    float minScale = 0;     // the item's horizontal scale must be above this
    bool idleOnly = false;  // and it must run no action (a tap pulse, a scale-in, a flight home)
    bool lastWins = false;  // of several that pass, the last in panel order (else the first)
  };

  // Adds the next panel item at its rest place and depth, at scale 0 (hidden), and names it.
  eng::Sprite* addPanelItem(const std::string& picture, eng::Vec2 home, int depth);
  eng::Sprite* panelItem(int i) const { return panelItems.at(static_cast<size_t>(i)); }

  // The panel item a touch at p takes by the rule, or -1. The touch counts when it lies in the
  // item's box, or in the box of one of `holders` (the plate or bowl the item sits in) while that
  // holder shows (scale above 0).
  int itemAt(eng::Vec2 p, const PickRule& rule,
             std::initializer_list<const eng::Sprite*> holders = {}) const;
  // Puts a carried sprite `lift` units above the finger (below it when negative) at a depth.
  static void carry(eng::Sprite* sprite, eng::Vec2 finger, float lift, int depth);
  // The item's box touches the target and the item has not been dropped before.
  bool reaches(int i, const eng::Rect& target) const;
  void markUsed(int i) { panelItem(i)->setTag(kUsed); }
  // Item i flies back to its rest place (whatever else it is doing goes on).
  void sendHome(int i);

  // Shows item i alone at once: every item stops what it is doing and shrinks to 0, item i takes
  // `scale`.
  void offerOnly(int i, float scale = 1);
  // Brings item i on: it waits, grows to scale 1 over `grow` seconds, then `then` runs (the item
  // announcing itself).
  void offerAfter(int i, double wait, double grow, std::function<void()> then);

  eng::RefVector<eng::Sprite> panelItems;
  std::vector<eng::Vec2> itemHome;
  // Items finished; also the index of the item on offer.
  int itemsDone = 0;
  // The item being carried, -1 when none.
  int selectedItem = -1;
};
