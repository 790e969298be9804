// Making the dough: the flour packet, the salt shaker and the water jug are offered one after
// another on the right. The player drags each over the steel bowl on the left, where it tips
// and pours in; last comes the hand mixer, carried below the finger, which stirs the lot into a
// ball of dough. Then the stars rain down and the dish goes on: samosa to its filling, pani
// puri and sev puri to rolling their puris.
//
// Flags kept on the props:
// - panel item tag: 1 once it has been dropped on the bowl (it cannot pour twice);
// - panel item scale: only the item on offer is above 0 (the used ones rest off to the right);
// - the item on offer cannot be taken while it runs an action (its tap pulse, its scale-in,
//   its flight home).
//
// Node names: "bowlBack", "bowlFront", the bowl's layers "flourInBowl", "saltInBowl",
// "waterInBowl" and "dough", the panel items "item0" .. "item3" (flour, salt, water, mixer),
// the streams "sugar" (flour and salt) and "BowlWaterParticle" (water).
#pragma once

#include "common/PourStep.h"
#include "engine/particle_system.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class PuriMakingPart1 : public PourStep {
 public:
  // The panel: three ingredients, then the mixer.
  static constexpr int kItems = 4;
  static constexpr int kMixer = 3;

  PuriMakingPart1();
  static eng::RefPtr<eng::Scene> createScene();

  // Asks for the flour, then starts listening.
  void setTouchRegister() override;
  // The prompt of panel item `index` (0 flour .. 3 mixer); other indices play nothing.
  void SoundPlay(int index);

 private:
  void createAll() override;

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;

  // An ingredient touched the bowl's mouth: it tips, pours for a second, and leaves.
  void pourIntoBowl(int index);
  void pour(int index);
  void afterPour(int index);
  // The mixer reached the bowl: it stirs the layers into dough and the step is done.
  void stir();
  void mixingDone();
  // Ends a drag that did not reach the bowl: the item goes home.
  void toolTouchEnd() override;

  eng::Sprite* bowlBack = nullptr;
  eng::Sprite* bowlFront = nullptr;
  eng::Sprite* flourInBowl = nullptr;
  eng::Sprite* saltInBowl = nullptr;
  eng::Sprite* waterInBowl = nullptr;
  eng::Sprite* dough = nullptr;
  eng::ParticleSystem* flourStream = nullptr;  // the salt pours through it too
  eng::ParticleSystem* waterStream = nullptr;
};
