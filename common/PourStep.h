// What the pouring steps share: a panel of items offered one at a time at their rest places on
// the right (Panel), each taken up by a touch, carried a fixed distance above (or below) the
// finger, and dropped the moment its box touches a fixed square over the bowl or pan, during the
// move, not when the finger lifts. An item that has been dropped carries tag 1 and never drops
// again; one let go anywhere else flies home in 0.2 s.
//
// Each scene keeps its own table of values (pictures, rest places, lifts, its square, prompts,
// timings) and tells its own story with these pieces: what the touch may take, what rides along
// with the item (a plate, a bowl), what tips and pours, and how the next item comes on.
//
// Node names: the panel items are "item0", "item1", ... in the order they are added.
#pragma once

#include "common/Panel.h"
#include "common/StepScene.h"
#include "engine/particle_system.h"

class PourStep : public StepScene {
 protected:
  explicit PourStep(Frame frame) : StepScene(frame) {}

  // What falls when something pours: a particle system at `at` over everything (depth 11),
  // named after its file without the ending ("onion" for "onion.plist"), idle until started.
  eng::ParticleSystem* emitter(const char* file, eng::Vec2 at);

  Panel panelItems;
  // Items finished; also the index of the item on offer.
  int itemsDone = 0;
  // The item being carried, -1 when none.
  int selectedItem = -1;
};
