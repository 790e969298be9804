// The meal that closes every dish: the food stands on a thali between two chutney bowls, and
// each tap on it eats a tenth in a clockwise sweep. When it is gone the stars rain down and the
// replay button pulses; replay serves the same dish again.
#pragma once

#include "common/StepScene.h"
#include "engine/radial_progress.h"
#include "engine/sprite.h"

class EatingView : public StepScene {
 public:
  EatingView();
  static eng::RefPtr<eng::Scene> createScene();
  // Touch on, then the prompt to eat.
  void setTouchRegister() override;

  // The food picture of a dish (`whichLevel` 1..4), or null for a value that names no dish.
  static const char* foodPicture(int level);

 protected:
  void touchBegan(eng::Vec2 p) override;
  void replayTapped() override;

 private:
  void createAll() override;
  // One bite: 10 % less food; the last one ends the meal.
  void eat();
  void mealOver();

  eng::Sprite* leftBowl = nullptr;
  eng::Sprite* rightBowl = nullptr;
  eng::Sprite* plate = nullptr;
  eng::RadialProgress* food = nullptr;  // null when `whichLevel` names no dish
};
