// Frying the flat puris of sev puri: the gas, the oil, five raw puris into the pan where each
// browns in three stages, and the slotted spoon lifting them back onto the plate. The frying
// itself is FryingScene's; this scene gives its pictures, places, prompts and timings. Sev puri
// goes on to the vegetable cutting.
//
// Flags kept on the props: as FryingScene says.
#pragma once

#include "common/FryingScene.h"

class SevPuriPart3 : public FryingScene {
 public:
  SevPuriPart3();
  static eng::RefPtr<eng::Scene> createScene();
};
