// Shaping the samosa: the player rolls the dough ball into a flat sheet with the rolling pin,
// cuts the sheet in two with the knife, rubs oil on the right half with the brush, pours the
// samosa masala over it from its bowl, and then taps that half four times to fold it into a
// samosa. Each tool is offered on the right, one at a time, with its prompt. Then the stars rain
// down and the samosa goes to the frying.
//
// Flags kept on the props:
// - ball opacity: 255 until the pin first rolls it; the sheet's scale counts the strokes;
// - knife tag: 1 once its cut has started (it can no longer be taken or cut);
// - shaker tag: 1 once it has poured;
// - working half ("workingHalf") opacity: counts the oil rubs, 0 to 231, then 255 once oiled;
// - working half tag: -1 while taps do nothing, 0 once the masala is on, 1 to 4 per fold.
//
// Node names: "board", "ball", "sheet", "arrow", "leftHalf", "rightHalf", "workingHalf",
// "masala" (the masala overlay), "plate", and the tools "pin", "knife", "oil", "shaker".
#pragma once

#include "common/Panel.h"
#include "common/RollingPin.h"
#include "common/StepScene.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class SamosaV3 : public StepScene {
 public:
  // The tools, in the order they are offered.
  static constexpr int kTools = 4;
  enum Tool { kPin = 0, kKnife = 1, kOil = 2, kShaker = 3 };

  SamosaV3();
  static eng::RefPtr<eng::Scene> createScene();

  // The prompt that asks for tool `index` (0 pin .. 3 shaker); other indices play nothing.
  void SoundPlay(int index);

 private:
  void createAll() override;
  void intro() override;
  // Offers tool `itemsDone`: only it pops up (the shaker comes on its plate) and asks for itself.
  void setPanel();

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;

  // The sheet is rolled out: praise, and the knife is offered.
  void rolledOut();
  // The knife's box covered the cutting point: it strokes down through the sheet.
  void cut();
  void sheetCut();
  // One stroke of the brush over the right half.
  void rub();
  // The bowl's box touched the square over the half: it tips out the masala.
  void pourMasala();
  void masalaPoured();
  // A tap on the working half once the masala is on: one fold more.
  void fold();
  // Ends a drag: the prompt stops, and a tool still in the hand goes home.
  void toolTouchEnd() override;

  eng::Sprite* board = nullptr;
  eng::Sprite* ball = nullptr;
  eng::Sprite* sheet = nullptr;
  eng::Sprite* arrow = nullptr;
  eng::Sprite* leftHalf = nullptr;
  eng::Sprite* rightHalf = nullptr;
  eng::Sprite* workingHalf = nullptr;
  eng::Sprite* masala = nullptr;
  eng::Sprite* plate = nullptr;

  Panel panelItems;  // the tools, by Tool
  RollingPin rolling;
  int itemsDone = 0;  // tools finished: the one on offer (stays 3 after the masala)
  int selectedItem = -1;
};
