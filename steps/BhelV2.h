// The stove: the player turns the gas knob, the pan of water slides onto the burner, then the
// potato and after it the chickpeas are dragged from the plate into the pan, stirred with the
// spoon and served back onto the plate. Bhel puri and pani puri both pass through here; only the
// first ingredient's picture and the next scene differ. The camera button saves a picture.
//
// Flags kept on the props:
// - knob (off) tag: 1 waiting for the tap, 2 used;
// - `gasOn` marker opacity: 0 gas off, 255 gas on;
// - ingredient tag: 2 once dropped into the pan;
// - spoon tag: 1 while it stirs, -1 when free;
// - plate tag: -1 until the first ingredient is back on it, then 0 (the chickpea prompt once).
#pragma once

#include "common/StoveScene.h"
#include "engine/ref.h"

class BhelV2 : public StoveScene {
 public:
  BhelV2();
  static eng::RefPtr<eng::Scene> createScene();
};
