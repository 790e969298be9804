// Frying the samosa: the player turns the gas knob and a kadhai of hot oil slides onto the
// burner while the plate brings the shaped samosa. Dragged (by itself or by its plate) onto the
// pan, the samosa drops into the oil and comes out golden the moment it lands. The spoon comes;
// dragged into the pan it stirs, lifts the fried samosa out and serves it back onto the plate,
// and the meal follows.
//
// Flags kept on the props:
// - knob (off) tag: 1 waiting for the tap, 2 used;
// - `gasOn` marker opacity: 0 gas off, 255 gas on;
// - samosa tag: 2 once dropped into the pan;
// - spoon tag: 1 while it stirs, -1 when free.
#pragma once

#include "common/StoveScene.h"
#include "engine/ref.h"

class SamosaV4 : public StoveScene {
 public:
  SamosaV4();
  static eng::RefPtr<eng::Scene> createScene();
};
