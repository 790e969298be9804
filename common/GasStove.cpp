/*
 * Puts a stove with a gas knob on a scene and turns one tap into lit gas. create() lays out the
 * props and leaves only the off knob tagged 1; knobTouched() then reads that tag, so create() must
 * run first.
 */
#include "common/GasStove.h"

#include "common/StepScene.h"
#include "common/helpers.h"
#include "engine/action.h"

using namespace eng;

namespace {
const Vec2 kKnob{255, 130};
}  // namespace

void GasStove::create(StepScene* scene) {
  stove = createSprite(scene, "BV2_stove.png", {261, 195}, 1);
  stove->setName("stove");
  // A second stove far off-screen: its opacity remembers that the gas is on.
  gasOnMarker = createSprite(scene, "BV2_stove.png", {100000, 100000}, 1);
  gasOnMarker->setName("gasOn");
  gasOnMarker->setOpacity(0);
  knobOff = createSprite(scene, "BV2_Switches1.png", kKnob, 1);
  knobOff->setName("knobOff");
  knobOn = createSprite(scene, "BV2_Switches2.png", kKnob, 1);
  knobOn->setName("knobOn");
  knobOn->setOpacity(0);

  knobOff->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.2, 1.3f), ScaleTo::create(0.2, 1.0f))));
  knobOff->setTag(1);
}

bool GasStove::knobTouched(StepScene* scene, Vec2 p) {
  bool lit = false;
  for (Sprite* knob : {knobOff, knobOn}) {
    if (knob->tag() != 1 || !knob->boundingBox().containsPoint(p)) continue;
    knob->setTag(2);
    scene->HoldTouchOFF(1);
    TapItem();
    // The pulse must stop before the scale is set, or its next step would give the knob a size
    // again and it would not stay hidden.
    knob->stopAllActions();
    knob->setScale(0);
    if (knob == knobOff && gasOnMarker->opacity() == 0) {
      knobOn->setOpacity(255);
      gasOnMarker->setOpacity(255);
      lit = true;
    }
  }
  return lit;
}
