// Frying the puris of pani puri: the gas, the oil, five raw puris into the pan where each turns
// golden, and the slotted spoon lifting them back onto the plate, with praise for each. The
// frying itself is FryingScene's; this scene gives its pictures, places, prompts and timings.
// Pani-puri filling follows.
//
// Flags kept on the props: as FryingScene says.
#pragma once

#include "common/FryingScene.h"

class PuriMakingPart3 : public FryingScene {
 public:
  PuriMakingPart3();
  static eng::RefPtr<eng::Scene> createScene();
};
