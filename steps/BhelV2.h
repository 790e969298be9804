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

#include "common/GasStove.h"
#include "common/StepScene.h"
#include "engine/particle_system.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class BhelV2 : public StepScene {
 public:
  BhelV2();
  static eng::RefPtr<eng::Scene> createScene();
  bool init() override;

  void setTouchRegister() override;
  // The voice prompts: 0 gas, 1 potato, 2 stir, 3 chickpeas; other indices play nothing.
  void SoundPlay(int index);

 private:
  void createAll();

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;
  void touchEnded(eng::Vec2 p) override;

  void gasOn();
  void dropIngredient(eng::Sprite* item);
  void dropSpoon();
  void serve(eng::Sprite* cooked);
  void backOnPlate(eng::Sprite* cooked);
  void nextIngredient();
  // Where ingredient i rests on the plate (pani puri's potato sits 20 higher).
  eng::Vec2 itemHome(int i) const;
  // The scene after the stove for the dish being made; null where that scene is not in the game.
  static eng::RefPtr<eng::Scene> nextScene();

  GasStove gas;
  eng::Sprite* panBack = nullptr;
  eng::Sprite* panFront = nullptr;
  eng::Sprite* water1 = nullptr;
  eng::Sprite* water2 = nullptr;
  eng::ParticleSystem* bubbles = nullptr;
  eng::Sprite* plate = nullptr;
  eng::Sprite* spoon = nullptr;
  eng::Sprite* scoop = nullptr;
  eng::RefVector<eng::Sprite> items;  // the potato, then the chickpeas

  int selectedItem = -1;
  int itemsDone = 0;
  bool spoonHeld = false;
};
