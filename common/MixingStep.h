// What the mixing steps share (BhelV3, SamosaV2, PuriMakingPart4): a pan or bowl on the left, and
// on the right the ingredients on offer one at a time, each on the plate, in the small bowl or on
// its own, the spoon last. A touch on the ingredient or on the plate or bowl under it takes it;
// the container rides 100 above the finger and the ingredient in it a little higher, each at
// its own depth. An ingredient that touches the target square tips over and pours (the scene
// tells how); the spoon stirs once it covers the stir point. Let go anywhere else, ingredient and
// containers fly home in 0.2 s and take their resting depths again, and touch is off for 0.5 s.
//
// Each scene gives its values in a Mixing table: the target, the stir point, the spoon's place on
// the panel, where the containers rest, and the depths things take while carried and at rest, in
// the order the scene sets them.
#pragma once

#include <vector>

#include "common/PourStep.h"
#include "engine/sprite.h"

class MixingStep : public PourStep {
 public:
  // The props a depth is set on: the containers and the ingredient being carried.
  enum Prop { kPlate, kBowlBack, kBowlFront, kItem };
  struct Depth {
    Prop prop;
    int depth;
  };
  struct Mixing {
    eng::Rect target;     // an ingredient pours as soon as its box touches this square
    eng::Vec2 stirPoint;  // the spoon stirs once its box covers this point
    int spoon;            // the spoon's place on the panel
    // Where the plate and the bowl rest (they depend on the window's orientation).
    eng::Vec2 (*plateHome)();
    eng::Vec2 (*bowlHome)();
    // Depths while carried: an ingredient on the plate, one in the bowl (or on its own).
    std::vector<Depth> carriedOnPlate, carriedInBowl;
    // Depths once a drag has ended.
    std::vector<Depth> atRest;
  };

 protected:
  MixingStep(Frame frame, Mixing mixing);

  // The scene's own answers: whether step s comes on the plate, how far above the finger its
  // ingredient rides, whether the spoon may still stir, what happens when an ingredient reaches
  // the target and when the spoon reaches the stir point.
  virtual bool onPlate(int step) const = 0;
  virtual float lift(int step) const = 0;
  virtual bool canStir() const = 0;
  virtual void pourIn(int step) = 0;
  virtual void pour(int step) = 0;
  virtual void settle(int step) = 0;
  virtual void stir() = 0;

  // The held ingredient tips over to `angle` degrees in 0.5 s and pours (pour()); 0.8 s later it
  // stands up again in 0.2 s and settles (settle()).
  void tipOver(int step, float angle = 45);

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;
  // Ends a drag: the prompt stops, and a held ingredient that did not pour goes home with its
  // containers.
  void toolTouchEnd() override;

  eng::Sprite* plate = nullptr;
  eng::Sprite* bowlBack = nullptr;  // null where there is no small bowl
  eng::Sprite* bowlFront = nullptr;

 private:
  eng::Sprite* prop(Prop which, int step) const;

  Mixing mixing_;
};
