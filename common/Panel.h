// The items a step offers one at a time (the panel): each waits at its rest place, is shown
// alone when its turn comes while the others shrink away, is taken up by a touch on it (or on the
// plate or bowl it sits in), is carried a fixed distance above the finger, counts as dropped the
// moment its box touches a target, and flies home in 0.2 s when let go anywhere else. A dropped
// item carries the used tag and never drops again.
//
// The scene keeps the panel under the name `panelItems` and tells its own story with it: what
// a touch may take, what rides along with the item, what happens at the target, and how the
// next item comes on.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class Panel {
 public:
  // A dropped item's tag, unless the scene gives its own (the engine's default tag is -1).
  static constexpr int kUsed = 1;
  // Seconds an item let go away from the target takes to fly home.
  static constexpr double kHomeFlight = 0.2;

  // Which item a touch may take.
  struct PickRule {
    float minScale = 0;         // the item's horizontal scale must be above this
    bool idleOnly = false;      // and it must run no action (a tap pulse, a scale-in, a flight)
    bool unusedOnly = false;    // and it must not have been dropped
    bool lastWins = false;      // of several that pass, the last in panel order (else the first)
    bool hiddenHolder = false;  // a holder counts even while it is hidden (at scale 0)
  };

  explicit Panel(int usedTag = kUsed) : usedTag_(usedTag) {}

  // Adds the next item to `parent` at its rest place and depth, hidden (scale 0), named
  // "item0", "item1", ... in the order they are added.
  eng::Sprite* add(eng::Node* parent, const std::string& picture, eng::Vec2 home, int depth);
  // Takes on an item the scene made itself (its own name and size), resting at `home`.
  eng::Sprite* hold(eng::Sprite* item, eng::Vec2 home);

  eng::Sprite* at(size_t i) const { return items_.at(i); }
  eng::Sprite* item(int i) const { return items_.at(static_cast<size_t>(i)); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  eng::Vec2 home(int i) const { return homes_.at(static_cast<size_t>(i)); }

  // The item a touch at p takes by the rule, or -1. The touch counts when it lies in the item's
  // box, or in the box of one of `holders` (the plate or bowl the item sits in; null ones are
  // passed over) while that holder shows (scale above 0).
  int itemAt(eng::Vec2 p, const PickRule& rule,
             std::initializer_list<const eng::Sprite*> holders = {}) const;
  // Puts a carried sprite `lift` units above the finger (below it when negative) at a depth.
  static void carry(eng::Sprite* sprite, eng::Vec2 finger, float lift, int depth);
  // The item's box touches the target and the item has not been dropped before.
  bool reaches(int i, const eng::Rect& target) const;
  void markUsed(int i) const { item(i)->setTag(usedTag_); }
  bool used(int i) const { return item(i)->tag() == usedTag_; }
  // Item i flies back to its rest place (whatever else it is doing goes on).
  void sendHome(int i) const;

  // Every item stops what it is doing and shrinks to 0.
  void hideAll() const;
  // Shows item i alone at once, at `scale`.
  void offerOnly(int i, float scale = 1) const;
  // Shows item i alone: it grows to `scale` over 0.2 s.
  void offerGrowing(int i, float scale = 1) const;
  // Brings item i on: it waits, grows to scale 1 over `grow` seconds, then `then` runs (the item
  // announcing itself).
  void offerAfter(int i, double wait, double grow, std::function<void()> then) const;

 private:
  eng::RefVector<eng::Sprite> items_;
  std::vector<eng::Vec2> homes_;
  int usedTag_;
};
