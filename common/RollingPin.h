// A rolling pin working a ball of dough into a round sheet, as the puri board and the samosa
// board both do. Each scene keeps its own table of values; the strokes are counted here.
//
// The scene places the pin under the finger on every move of a drag and then calls move():
// - while the pin's box covers the ball's place, the pin rolls: it stays at its rolling place
//   over the dough and turns to point at the finger;
// - a rolling move counts only when the finger is within reach of the dough. The first one only
//   swaps the ball for the sheet at its first size; every later one grows the sheet by a step,
//   until its size passes the rolled-out mark and it is set to its final size.
//
// Flags kept on the props: the ball's opacity is 255 until the first counted move and 0 after;
// the sheet's horizontal scale counts the moves (first size + step per move).
#pragma once

#include "engine/geometry.h"
#include "engine/sprite.h"

struct RollingTable {
  eng::Vec2 rollingPlace;  // where the pin stays while it rolls
  float reach;             // a move counts when the finger is nearer than this to the dough
  float firstScale;        // the sheet's scale when it replaces the ball
  double step;             // added to the sheet's scale per counted move (summed in double)
  float rolledAbove;       // the sheet grows while below this and is rolled out once above it
  float finalScale;        // the sheet's scale once rolled out
};

class RollingPin {
 public:
  // What one move of the finger did.
  enum class Move {
    kOff,        // the pin's box is not over the ball's place: nothing rolled
    kTurned,     // the pin rolls, but the finger is out of reach (or the sheet is done)
    kSheetLaid,  // the first counted move: the ball gave way to the sheet
    kGrown,      // the sheet grew by a step
    kRolledOut,  // the sheet grew past the mark and now has its final size
  };

  explicit RollingPin(const RollingTable& table) : table_(table) {}
  // The props this pin works on; they stay owned by the scene.
  void attach(eng::Sprite* pin, eng::Sprite* ball, eng::Sprite* sheet);

  // One move of a drag, with the pin already placed under the finger.
  Move move(eng::Vec2 finger);

  // The pin's turn (degrees, clockwise) to point from the dough at the finger.
  static float angleTowards(eng::Vec2 dough, eng::Vec2 finger);
  const RollingTable& table() const { return table_; }

 private:
  RollingTable table_;
  eng::Sprite* pin_ = nullptr;
  eng::Sprite* ball_ = nullptr;
  eng::Sprite* sheet_ = nullptr;
};
