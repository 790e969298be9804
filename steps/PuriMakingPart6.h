// Serving the pani puri: five fried puris lie on a plate, a steel bowl stands on the right. The
// spoon fills every puri with potato masala, one drag per puri; then one drag of the spoon onto
// the plate sets it sprinkling sev on all five by itself; then each puri is dipped by hand in the
// red chutney, and once all five are red, in the green pani. After the fifth green dip the stars
// rain down and the meal is served (the eating view).
//
// Flags kept on the props:
// - puri tag: 2 once it has been dipped in the green pani (it cannot be picked or dipped again);
// - topping opacity ("masala0", "chutney0", "sev0" ...): 0 not on the puri yet, 255 on it; a
//   puri takes masala and red chutney only while that topping is 0, and the sev run starts only
//   while the first puri's sev is 0;
// - bowl content scale: the content above 0 is the one in the bowl (one at a time);
// - spoon scale: 0 while the spoon is put away (the dipping), and then it cannot be picked.
//
// Node names: "plate", "puri0" .. "puri4" with their toppings "masala0", "chutney0", "sev0" ...,
// "arrow", "bowlBack", "bowlFront", the bowl contents "content0" (masala) .. "content3" (green
// pani), "spoon" and its load "spoonLoad".
#pragma once

#include "common/Panel.h"
#include "common/StepScene.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class PuriMakingPart6 : public StepScene {
 public:
  static constexpr int kPuris = 5;
  // The sub-steps, which are also the bowl contents shown for them.
  enum Step : int { kMasala = 0, kSev = 1, kRedChutney = 2, kGreenPani = 3 };

  PuriMakingPart6();
  static eng::RefPtr<eng::Scene> createScene();

  // The voice prompt of a sub-step (0..3); other values play nothing.
  void SoundPlay(int step);

 private:
  void createAll() override;
  void intro() override;
  // Shows the bowl content of the sub-step, asks for it, and brings out the spoon or the hint
  // arrow it needs.
  void setPanel();

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;

  // The held spoon over the plate: masala into a puri, or the start of the sev run.
  void moveSpoon();
  void fillMasala(int puri);
  void startSev();
  // One step of the sev run, every second: the spoon goes over the next puri, or the run ends.
  void ShowSev(float dt);
  void sprinkleSev(eng::Vec2 offset);
  // The held puri over the bowl: it hops in and comes back red or green.
  void movePuri();
  void dip(int puri, bool green);
  void redDipped(int puri);
  void greenDipped(int puri);
  void dipDone(int puri, bool green);
  void servingDone();
  // Ends a drag: the prompt stops, and whatever was held goes back.
  void toolTouchEnd() override;

  // The settings row would take this point (the spoon is not picked there).
  bool onSettingsRow(eng::Vec2 p) const;
  void resetPuriDepths();

  eng::Sprite* plate = nullptr;
  eng::Sprite* arrow = nullptr;
  eng::Sprite* bowlBack = nullptr;
  eng::Sprite* bowlFront = nullptr;
  eng::Sprite* spoon = nullptr;
  eng::Sprite* spoonLoad = nullptr;
  eng::RefVector<eng::Sprite> puris;
  eng::RefVector<eng::Sprite> masala;   // one per puri, children of the puris
  eng::RefVector<eng::Sprite> sev;      // "
  eng::RefVector<eng::Sprite> chutney;  // "
  Panel panelItems;                     // the bowl contents, by Step
  eng::Vec2 puriPlace[kPuris];

  int itemsDone = 0;
  int selectedItem = -1;
  int selectedPuri = -1;
  bool spoonHeld = false;
  int fillCount = 0;
  int sevCount = 0;
  int dipCount = 0;
};
