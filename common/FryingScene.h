// Frying puris, the way pani puri and sev puri both do it: the player turns the gas knob and the
// frying pan slides onto the burner; the oil bottle is dragged over the pan and pours; the plate
// of five raw puris appears, and each puri, dragged in any order, hops into its own place in the
// pan and fries there; once all five are in, the slotted spoon slides in and lifts them out one
// by one, each back onto the plate, which fills in its own order whichever puri was lifted.
// After the fifth, the step-done burst and the dish's next scene.
//
// Each dish's scene (PuriMakingPart3, SevPuriPart3) gives its Recipe: pictures, places, prompts,
// the frying stages and the timings of the lift.
//
// Flags kept on the props:
// - knob (off) tag: 1 waiting for the tap, 2 used; `gasOn` marker opacity: 0 off, 255 on;
// - oil bottle tag: 1 once poured;
// - plate puri tag: 1 once dropped into the pan;
// - pan puri opacity: 255 in the pan, 0 lifted out.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/GasStove.h"
#include "common/Panel.h"
#include "common/StepScene.h"
#include "engine/particle_system.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class FryingScene : public StepScene {
 public:
  static constexpr int kPuris = 5;

  // One stage of frying: so long after the previous one the pan puri shows this picture.
  struct Browning {
    double after;
    const char* picture;
  };

  struct Recipe {
    const char* name;  // the scene's class name
    // The oil in the pan: where it waits (it slides in with the pan, or waits in place at scale
    // 0), and its scale once poured.
    eng::Vec2 oilAt;
    bool oilSlidesWithPan;
    eng::Vec2 oilPoured;
    eng::Vec2 bubblesAt;
    eng::Vec2 streamAt;
    const char* pourSound;  // the voice clip while the oil pours
    // The plate and the puris on it, in the order the plate fills.
    const char* plate;
    std::array<eng::Vec2, kPuris> onPlate;
    const char* rawPuri;
    float offeredScale;  // the puris on offer grow to this
    // Once a dropped puri has grown in the pan it browns through these; the last is the fried
    // puri, which the spoon's scoop and the filled plate show too.
    std::vector<Browning> browning;
    eng::Vec2 scoopAt;  // in the spoon
    // SoundPlay's prompts by index, and the prompt that follows SoundPlay(stage) in setPanel
    // (cutting it off at once), if any.
    std::vector<const char*> prompts;
    std::array<const char*, 3> stagePrompt;
    // A lift: touch off this long, the spoon's way back beside the plate, and the sound
    // when it gets there.
    float liftHold;
    double spoonBack;
    void (*spoonBackSound)();
  };

  explicit FryingScene(const Recipe& recipe);

  // "Switch On The Gas.mp3", then touch is heard.
  void setTouchRegister() override;
  // The scene's prompt with that index; other indices play nothing.
  void SoundPlay(int index);

 private:
  void createAll() override;
  void createPanel() override;
  // Where plate puri i rests (its place on the plate in this orientation).
  // How far the plate, its puris and the bottle move in portrait.
  eng::Vec2 panelShift() const;
  eng::Vec2 puriHome(int i) const;
  // Where the spoon waits beside the plate.
  static eng::Vec2 spoonRest();

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;

  // Shows what belongs to panelStage (0 oil, 1 puris into the pan, 2 puris out) and says it.
  void setPanel();
  // Ends whatever drag is under way.
  void toolTouchEnd() override;

  void gasOn();
  void pourOil(eng::Sprite* bottle);
  void oilPoured();
  void afterOil();
  void dropPuri(int index);
  void liftPuri(eng::Sprite* panPuri);
  void spoonArrived();
  void puriOnPlate();
  void stepComplete();

  Recipe recipe;

  GasStove gas;
  eng::Sprite* panBack = nullptr;
  eng::Sprite* panFront = nullptr;
  eng::Sprite* oil = nullptr;
  eng::ParticleSystem* bubbles = nullptr;
  eng::ParticleSystem* stream = nullptr;
  eng::Sprite* spoon = nullptr;
  eng::Sprite* scoop = nullptr;
  eng::Sprite* plate = nullptr;
  Panel panelItems;  // only the oil bottle
  eng::RefVector<eng::Sprite> platePuris;
  eng::RefVector<eng::Sprite> panPuris;  // pan puri i belongs to plate puri i

  int selectedItem = -1;
  int selectedPuri = -1;
  bool spoonHeld = false;
  int puriCount = 0;
  int panelStage = 0;
};
