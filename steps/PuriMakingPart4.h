// The pani-puri filling: mashed potato, onion, chickpeas and coriander are offered one after
// another on the plate on the right. The player drags each over the red bowl on the left, where
// plate and ingredient tip over and pour in; last comes the spoon, and stirring turns the heaps
// into the filling. Then the stars rain down and the puris are filled and served.
//
// Flags kept on the props:
// - panel item tag: 1 once it has been poured, or, for the spoon, once it has started stirring;
//   a poured item cannot pour again;
// - mixed filling ("filling") opacity: 0 until the stirring starts; the spoon stirs only while
//   it is 0.
//
// Node names: "bowl", "plate", what each ingredient leaves in the bowl "inBowl0" .. "inBowl3",
// "filling", the panel items "item0" .. "item4" (item4 is the spoon), and the particle systems
// by file stem ("onion", "Chana", "Coriander").
#pragma once

#include "common/MixingStep.h"
#include "engine/particle_system.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class PuriMakingPart4 : public MixingStep {
 public:
  // Four ingredients, then the spoon.
  static constexpr int kItems = 5;
  static constexpr int kSpoon = 4;

  PuriMakingPart4();
  static eng::RefPtr<eng::Scene> createScene();

  // The prompt of panel item `index` (0 potato .. 4 spoon); other indices play nothing.
  void SoundPlay(int index);

 private:
  void createAll() override;
  void createPanel() override;
  void intro() override;
  // Shows the item on offer (`itemsDone`), on the plate for the ingredients, and asks for it.
  void setPanel();

  // The held ingredient touched the bowl: plate and ingredient tip over, pour and come back.
  void pourIn(int index) override;
  void pour(int index) override;
  void settle(int index) override;
  // The spoon reached the middle of the bowl: it stirs and the filling is done.
  void stir() override;
  void fillingDone();

  // Everything comes on the plate (unseen under the spoon) and rides 110 above the finger.
  bool onPlate(int /*index*/) const override { return true; }
  float lift(int /*index*/) const override { return 110; }
  // The spoon stirs only while the filling has not started to show.
  bool canStir() const override;

  eng::Sprite* bowl = nullptr;
  eng::Sprite* filling = nullptr;
  // What each ingredient leaves in the bowl: potato, onion, chickpeas, coriander.
  eng::Sprite* inBowl[4] = {};
  eng::ParticleSystem* onion = nullptr;
  eng::ParticleSystem* chana = nullptr;
  eng::ParticleSystem* coriander = nullptr;
};
