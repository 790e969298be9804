// Mixing the bhel: eleven ingredients are offered one at a time on the right, in a small bowl,
// on the plate or on their own. The player drags each one over the red pan on the left, where it
// tips over and pours in; last comes the spoon, and stirring turns the heap into finished bhel.
// Then the stars rain down and the meal is served (the eating view).
//
// Flags kept on the props:
// - panel item tag: 1 once it has been poured (it cannot pour twice);
// - mixed bhel ("bhel") opacity: 0 before stirring, 255 once stirred; the spoon stirs only
//   while it is not 255;
// - spoon tag: 1 once it has stirred.
//
// Node names: "pan", "bowlBack", "bowlFront", "plate", "bhel", the panel items "item0" ..
// "item11" (item11 is the spoon), what each step leaves in the pan "inPan0" .. "inPan10", and
// the particle systems by file stem ("Asafetida", "onion", ...).
#pragma once

#include "common/MixingStep.h"
#include "engine/particle_system.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class BhelV3 : public MixingStep {
 public:
  // The steps: eleven ingredients, then the spoon.
  static constexpr int kSteps = 12;
  static constexpr int kSpoonStep = 11;

  BhelV3();
  static eng::RefPtr<eng::Scene> createScene();

  // The voice prompt of a step (0..11); other steps play nothing.
  void SoundPlay(int step);

 private:
  void createAll() override;
  void createPanel() override;
  void intro() override;
  // Shows the ingredient on offer (`itemsDone`) in its bowl or on its plate and asks for it.
  void setPanel();

  // The held ingredient touched the pan: it tips over, pours and comes back empty.
  void pourIn(int step) override;
  void pour(int step) override;
  void settle(int step) override;
  // The spoon reached the middle of the pan: it stirs and the bhel is done.
  void stir() override;
  void mixingDone();

  // Which container carries an ingredient: steps 1-5 the plate, 10 and 11 none, the rest the
  // small bowl.
  bool onPlate(int step) const override { return step >= 1 && step <= 5; }
  bool inBowl(int step) const { return !onPlate(step) && step < 10; }
  // The container rides 100 above the finger, the ingredient a little higher, in it.
  float lift(int step) const override;
  // The spoon stirs only while the bhel is not yet mixed.
  bool canStir() const override;

  eng::Sprite* pan = nullptr;
  eng::Sprite* mixedBhel = nullptr;
  // What each step leaves in the pan, by step: rice, onion, chilli, potato, coriander, tomato,
  // sev, chickpeas, green chutney, red chutney, salt.
  eng::Sprite* inPan[11] = {};

  eng::ParticleSystem* asafetida = nullptr;  // puffed rice, and the sev from a little higher
  eng::ParticleSystem* onion = nullptr;
  eng::ParticleSystem* coriander = nullptr;
  eng::ParticleSystem* greenChilli = nullptr;
  eng::ParticleSystem* potato = nullptr;
  eng::ParticleSystem* tomato = nullptr;
  eng::ParticleSystem* chana = nullptr;
  eng::ParticleSystem* corianderPowder = nullptr;  // the green chutney
  eng::ParticleSystem* redChilli = nullptr;        // the red chutney
  eng::ParticleSystem* sugar = nullptr;            // the salt
};
