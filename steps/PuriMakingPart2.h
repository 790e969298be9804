// Rolling and cutting puris: the rolling pin comes in from the right and is dragged over the ball
// of dough on the board, where it stays over the dough and turns with the finger while the ball
// becomes a flat sheet that grows with every stroke. Rolled out, the pin leaves and the shaper
// (a round cutter) comes in; dragged onto the sheet, it cuts seven small puris by itself, one
// every 1.5 s. Then the stars rain down and the puris go to the frying for the dish being made.
//
// Flags kept on the props:
// - ball opacity: 255 until the pin first rolls it, 0 after (the sheet then shows);
// - sheet horizontal scale: 0 hidden, 0.2 when laid, +0.01 per stroke, 1 once rolled out;
// - cut mark scale: 0 until cut, growing to 1 as it is cut.
//
// Node names: "board", "ball", "sheet", "pin", "shaper", the cut marks "cutMark1" .. "cutMark7".
#pragma once

#include "common/RollingPin.h"
#include "common/StepScene.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class PuriMakingPart2 : public StepScene {
 public:
  static constexpr int kCutMarks = 7;

  PuriMakingPart2();
  static eng::RefPtr<eng::Scene> createScene();

  // Asks for the rolling ("Make A Chapati.mp3"), then hears touches.
  void setTouchRegister() override;

 private:
  void createAll() override;
  void intro() override;

  void touchBegan(eng::Vec2 p) override;
  void touchMoved(eng::Vec2 p) override;
  void touchEnded(eng::Vec2 p) override;

  // The sheet is rolled out: the pin leaves and the shaper comes in.
  void rolledOut();
  // The shaper touched a cut mark: it cuts all seven by itself from mark 1 on.
  void startCutting();
  // The shaper has come down on mark `shapeIndex`: that puri is cut out.
  void cutMark();
  // One tick of the cutting, every 1.5 s: on to the next mark, or, all seven cut, the end.
  void PuriShapeScale();

  eng::Sprite* board = nullptr;
  eng::Sprite* ball = nullptr;
  eng::Sprite* sheet = nullptr;
  eng::Sprite* pin = nullptr;
  eng::Sprite* shaper = nullptr;
  eng::Sprite* cutMarks[kCutMarks + 1] = {};  // numbered 1 to 7, in cutting order

  RollingPin rolling;
  int heldTool = 0;    // 0 none, 1 rolling pin, 2 shaper
  int shapeIndex = 0;  // the next mark to cut, 1..7, 8 once all are cut; 0 before the first
};
