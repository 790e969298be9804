// The samosa filling: potato, peas, chilli, onion, coriander, ginger paste and three spice mixes
// are offered one at a time on the right, on the plate or in the small steel bowl. The player
// drags each over the red pan on the left, where it tips over and pours in; last comes the
// spoon, and stirring turns the heaps into the filling. Then the stars rain down and the
// samosa is shaped.
//
// Flags kept on the props:
// - panel item tag: 1 once it has been poured (it cannot pour twice); the spoon's once it has
//   stirred;
// - filling opacity: 0 before stirring, 255 once stirred; the spoon stirs only while it is not
//   255.
//
// Node names: "pan", "bowlBack", "bowlFront", "plate", "filling", the panel items "item0" ..
// "item9" (item9 is the spoon), what each step leaves in the pan "inPan0" .. "inPan8", and the
// particle systems by file stem ("onion", "potato", ...).
#pragma once

#include "common/MixingStep.h"
#include "engine/particle_system.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class SamosaV2 : public MixingStep {
 public:
  // Nine ingredients, then the spoon.
  static constexpr int kSteps = 10;
  static constexpr int kSpoonStep = 9;

  SamosaV2();
  static eng::RefPtr<eng::Scene> createScene();

  // The voice prompt of a step (0..9); other steps play nothing.
  void SoundPlay(int step);

 private:
  void createAll() override;
  void createPanel() override;
  void intro() override;
  // Shows the ingredient on offer (`itemsDone`) on the plate or in the bowl and asks for it.
  void setPanel();

  // The held ingredient touched the pan: it tips over with its container, pours, comes back.
  void pourIn(int step) override;
  void pour(int step) override;
  void settle(int step) override;
  // The spoon reached the middle of the pan: it stirs and the filling is done.
  void stir() override;
  void fillingDone();

  // Steps 0-4 come on the plate, 5-8 in the small bowl, the spoon on its own.
  bool onPlate(int step) const override { return step <= 4; }
  static bool inBowl(int step) { return step >= 5 && step <= 8; }
  // How far above the finger the ingredient rides (its container 100).
  float lift(int step) const override;
  // The spoon stirs only while the filling is not yet mixed.
  bool canStir() const override;

  eng::Sprite* pan = nullptr;
  eng::Sprite* filling = nullptr;
  // What each step leaves in the pan, by step: potato, peas, chilli, onion, coriander, ginger
  // paste, spices masala, red chilli powder, flavoured masala.
  eng::Sprite* inPan[9] = {};

  eng::ParticleSystem* onion = nullptr;
  eng::ParticleSystem* greenChilli = nullptr;
  eng::ParticleSystem* coriander = nullptr;
  eng::ParticleSystem* chilli = nullptr;  // the peas
  eng::ParticleSystem* potato = nullptr;
  eng::ParticleSystem* ginger = nullptr;
  eng::ParticleSystem* corianderPowder = nullptr;  // the red chilli powder
  eng::ParticleSystem* redChilli = nullptr;        // the spices and the flavoured masala
};
