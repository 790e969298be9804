// Topping the sev puris: twelve fried puris lie in a ring on a plate, and nine toppings come
// from the steel bowl one after another: mashed potato, onion, coriander, green chutney, red
// chutney, tomato, sev, red chilli powder and salt. For each of the first eight the player
// carries a portion out of the bowl over the puris; every puri it passes over gets the topping
// and the portion shrinks. Every fourth puri the portion goes back to the bowl (refilled) with
// sparkles and praise; after the twelfth the next topping is offered. The salt is shaken once
// over the middle of the plate, and the sev puris are served (the eating view).
//
// Flags kept on the props:
// - portion scale: above 0 only for the topping on offer (the one that can be picked up);
// - topping opacity (a child of its puri): 0 not on that puri yet, 255 served;
// - salt portion tag: 1 once it has been shaken (it cannot be taken or shaken again).
//
// Node names: "plate", "bowlBack", "bowlFront", the puris "puri0" .. "puri11", topping t of puri
// p "topping<p>_<t>", the bowl stock "stock0" .. "stock8", the portions "item0" .. "item8", and
// the salt grains "sugar".
#pragma once

#include "common/Panel.h"
#include "common/StepScene.h"
#include "engine/particle_system.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class SevPuriPart5 : public StepScene {
 public:
  static constexpr int kPuris = 12;
  static constexpr int kToppings = 9;
  static constexpr int kSalt = 8;
  // Puris served per trip from the bowl.
  static constexpr int kPerTrip = 4;

  SevPuriPart5();
  static eng::RefPtr<eng::Scene> createScene();

  // The voice prompt of topping t (0..8); other values play nothing.
  void SoundPlay(int t);

 private:
  void createAll() override;
  void intro() override;
  // Offers topping `itemsDone` in the bowl and asks for it.
  void setPanel();

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;

  // The held portion passed over puri p, which did not have this topping yet.
  void serve(int p);
  // The salt touched the middle of the plate: it is shaken over it, then the dish is served.
  void shakeSalt();
  void saltDone();
  // Ends a drag: the prompt stops, and a held portion goes back to the bowl, refilled.
  void toolTouchEnd() override;

  eng::Sprite* plate = nullptr;
  eng::Sprite* bowlBack = nullptr;
  eng::Sprite* bowlFront = nullptr;
  eng::ParticleSystem* saltGrains = nullptr;
  eng::RefVector<eng::Sprite> puris;  // in `puriPlace` order
  Panel stock;                        // the fixed copy of each topping in the bowl
  Panel panelItems;                   // the portion of each topping, in offering order
  eng::Sprite* toppings[kPuris][kToppings] = {};

  int itemsDone = 0;      // toppings finished: the one on offer (0..8)
  int selectedItem = -1;  // the portion being carried, -1 when none
  int serveCount = 0;     // puris served with the topping on offer (0..12)
};
