// Potato peeling, the first step of pani puri: a potato lies on the chopping board with the
// peeler on it. One tap on the potato peels it: the peeler strokes across it five times while
// the skin comes off in four pictures; then the peeler leaves upwards, the plate slides in from
// the right and the player carries the peeled potato onto it. The stove comes next.
//
// Flags kept on the props:
// - unpeeled potato ("unpeeled") tag: 1 waiting for the tap, 6 once peeling has started;
// - unpeeled potato opacity: 255 until the peeling is over, then 0 (the peeled potato lying
//   under it may be picked up from then on);
// - peeled potato ("potato") tag: 1 once it is on the plate.
//
// Node names: "board", "potato", "unpeeled", "peeler", "plate".
#pragma once

#include "common/StepScene.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class DabeliV1 : public StepScene {
 public:
  DabeliV1();
  static eng::RefPtr<eng::Scene> createScene();

  // Asks for the skin to come off once touch is heard.
  void setTouchRegister() override;

 private:
  void createAll() override;

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;
  void touchEnded(eng::Vec2 p) override;

  // The tap on the potato: five strokes of the peeler, the skin off in four pictures.
  void peel();
  // The skin is off: the peeler leaves and the plate comes for the potato.
  void peeled();
  // The potato touched the plate's square: praise, the burst, and on to the stove.
  void plated();

  eng::Sprite* board = nullptr;
  eng::Sprite* potato = nullptr;    // peeled, under the unpeeled one until the skin is off
  eng::Sprite* unpeeled = nullptr;  // shows the skin coming off
  eng::Sprite* peeler = nullptr;
  eng::Sprite* plate = nullptr;

  bool potatoHeld = false;
};
