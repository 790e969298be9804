// The stove that boils and fries. The player turns the gas knob; a pan slides onto the burner
// while the plate brings the first ingredient. The player drags the ingredient (or its plate)
// until it touches the pan: it drops in, the plate leaves and the spoon comes. The player drags
// the spoon into the pan; it stirs three rounds, lifts the ingredient out and serves it back
// onto the plate, which carries it away. The next ingredient follows the same way; after the
// last one the step-done burst plays and the scene's successor fades in.
//
// The boiling pot (BhelV2) and the frying pan (SamosaV4) tell this same story; each gives its
// pans, liquids, ingredients, places and prompts in a Recipe. Timings are the same
// for both: slides of 1 s, the drop 0.8 s, a stir stroke 0.4 s, touch held off 1 s after the
// knob, 2 s after a drop and 8 s after the spoon goes in.
//
// Flags kept on the props:
// - knob (off) tag: 1 waiting for the tap, 2 used;
// - `gasOn` marker opacity: 0 gas off, 255 gas on;
// - ingredient tag: 2 once dropped into the pan;
// - spoon tag: 1 while it stirs, -1 when free;
// - plate tag: -1 until the first ingredient is back on it, then 0; only kept by a recipe that
//   asks for the next ingredient at that moment.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "common/GasStove.h"
#include "common/Panel.h"
#include "common/StepScene.h"
#include "engine/particle_system.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class StoveScene : public StepScene {
 public:
  // A prop by node name and picture, where set-up puts it.
  struct Prop {
    const char* name;
    const char* picture;
    eng::Vec2 at;
  };
  struct Ingredient {
    const char* name;
    const char* picture;
    eng::Vec2 rest;      // where it sits on the plate once slid in (it waits 1000 to the right)
    eng::Vec2 home;      // where it flies back to after a drag that missed the pan
    float scale;         // its scale on offer; ingredients after the first wait at scale 0
    const char* cooked;  // its picture once it has landed in the pan; null: it keeps its own
    const char* scoop;   // what the spoon shows when it lifts this one out
  };
  struct Recipe {
    Prop panBack, panFront;     // waiting off-screen left, 1000 short of the burner
    std::vector<Prop> liquids;  // the first goes in before the pan front, the others after it
    eng::Vec2 bubbles;          // over the pan
    std::vector<Ingredient> ingredients;  // in the order they are offered
    eng::Vec2 plateRest;                  // beside the stove; it waits 1000 to the right
    eng::Vec2 inPan;                      // where a dropped ingredient settles, at scale 0.8
    // Where the spoon is put to start stirring; none: it stirs from where it was let go.
    std::optional<eng::Vec2> stirFrom;
    std::array<eng::Vec2, 4> stir;  // the four strokes of one round of stirring
    // The voice prompts of SoundPlay: 0 the gas, 1 the pan is in, 2 stir, 3 the next ingredient.
    std::array<const char*, 4> prompts;
    bool promptAfterFirst;  // prompt 3 once, when the first ingredient is back on the plate
  };

  StoveScene(Frame frame, Recipe recipe);

  // The gas prompt, then touch on.
  void setTouchRegister() override;
  // The recipe's voice prompts by index; other indices play nothing.
  void SoundPlay(int index);

 private:
  void createAll() override;

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;
  void touchEnded(eng::Vec2 p) override;

  void gasOn();
  void dropIngredient(eng::Sprite* item);
  void dropSpoon();
  void serve(eng::Sprite* cooked);
  void backOnPlate(eng::Sprite* cooked);
  void nextIngredient();
  const Ingredient& ingredient(int i) const {
    return recipe_.ingredients.at(static_cast<size_t>(i));
  }
  eng::Vec2 plateAway() const;

  Recipe recipe_;

  GasStove gas;  // the stove, its knobs and the gas-on marker
  eng::Sprite* panBack = nullptr;
  eng::Sprite* panFront = nullptr;
  eng::RefVector<eng::Sprite> liquids;
  eng::ParticleSystem* bubbles = nullptr;
  eng::Sprite* plate = nullptr;
  eng::Sprite* spoon = nullptr;
  eng::Sprite* scoop = nullptr;
  // The recipe's ingredients, in order; tag 2 once dropped into the pan.
  Panel items{2};

  int selectedItem = -1;
  int itemsDone = 0;
  bool spoonHeld = false;
};
