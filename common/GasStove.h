// The gas stove of the stove and frying steps: the stove with its knob, which pulses until the
// player turns it, and an unseen second stove far off-screen whose opacity remembers that the
// gas is on. The scene that holds it brings on its own pan once the gas is lit.
//
// Flags kept on the props:
// - knob (off) tag: 1 waiting for the tap, 2 used;
// - `gasOn` marker opacity: 0 gas off, 255 gas on.
#pragma once

#include "engine/geometry.h"
#include "engine/sprite.h"

class StepScene;

class GasStove {
 public:
  // Adds the stove, the marker and both knobs to the scene at depth 1. The off knob waits with
  // tag 1 and pulses for ever (to 1.3 and back, 0.2 s each way); the on knob is hidden.
  void create(StepScene* scene);
  // The knob test of a touch that begins at p. A knob waiting with tag 1 under the finger is
  // used: touch off for 1 s, a tap sound, the knob stops and shrinks away. True when this lit
  // the gas (the on knob shows); only the off knob ever waits, so that happens once.
  bool knobTouched(StepScene* scene, eng::Vec2 p);

  eng::Sprite* stove = nullptr;
  eng::Sprite* gasOnMarker = nullptr;
  eng::Sprite* knobOff = nullptr;
  eng::Sprite* knobOn = nullptr;
};
