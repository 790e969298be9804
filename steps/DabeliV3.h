// Potato mashing, the third step of pani puri: the boiled potato lies on a plate with the masher
// beside it. The player drags the masher onto the potato; the masher then hops on it three
// times by itself, and with each hop the potato is drawn more mashed. Half a second after the
// last hop the stars rain down and the dish goes on to the dough.
//
// Flags kept on the props:
// - potato tag: counts the hops, 1 before the first; after a hop the potato shows picture
//   "DabeliV3_PotatoAnimation<tag + 1>.png" (3, 4, 5);
// - masher tag: 1 once the mashing has started (it starts only once).
//
// Node names: "plate", "potato", "masher".
#pragma once

#include "common/StepScene.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class DabeliV3 : public StepScene {
 public:
  DabeliV3();
  static eng::RefPtr<eng::Scene> createScene();

  // Asks for the potato to be mashed once touch is heard.
  void setTouchRegister() override;

 private:
  void createAll() override;

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;
  void touchEnded(eng::Vec2 p) override;

  // The masher reached the potato: three hops, a pause, and the step is done.
  void mash();
  // One hop has pressed the potato down: it shows the next, flatter picture.
  void hopEnded();
  void stepComplete();

  eng::Sprite* plate = nullptr;
  eng::Sprite* potato = nullptr;
  eng::Sprite* masher = nullptr;

  bool masherHeld = false;
};
