// Vegetable cutting: onion, chilli, potato, coriander and tomato, one after another. The player
// drags the knife onto the vegetable on the board; the knife chops by itself for 4 s while bits
// fly and the chopping loop plays; the plate slides in, the player carries the chopped heap onto
// it, and plate and heap slide out. After the fifth heap the dish goes on (bhel puri to the
// stove, sev puri to its toppings).
//
// Flags kept on the props:
// - knife opacity: 255 ready to be picked up, 254 chopping or waiting for the heap to be plated;
// - vegetable tag: 2 once it has been cut;
// - chopped heap tag: 2 once it is on the plate.
#pragma once

#include "common/StepScene.h"
#include "engine/particle_system.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class BhelV1 : public StepScene {
 public:
  static constexpr int kVegetables = 5;

  BhelV1();
  static eng::RefPtr<eng::Scene> createScene();

  // Plays the first prompt ("Cut The Onion.mp3") once touch is heard.
  void setTouchRegister() override;
  // The prompt of vegetable `index` (0 onion .. 4 tomato); other indices play nothing.
  void SoundPlay(int index);

 private:
  void createAll() override;
  void intro() override;
  // The board rises into place, the knife comes in from the right, then the onion pops up.

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;
  void touchEnded(eng::Vec2 p) override;

  // The knife reached the vegetable on the board: ten chops, then the plate comes in.
  void cut(eng::Sprite* vegetable);
  void choppingDone();
  // The heap touched the plate's square: it stays on the plate and both slide out.
  void platePieces(eng::Sprite* pieces);
  void nextVegetable();
  void stepComplete();

  eng::Sprite* board = nullptr;
  eng::Sprite* knife = nullptr;
  eng::Sprite* plate = nullptr;
  eng::ParticleSystem* particles = nullptr;
  eng::RefVector<eng::Sprite> vegetables;  // in cutting order
  eng::RefVector<eng::Sprite> chopped;     // the heap of each vegetable, same order

  int currentIndex = 0;  // the vegetable being worked on; 5 when all are plated
  bool knifeHeld = false;
  bool piecesHeld = false;
  unsigned chopSound = 0;  // the looping chopping sound
};
