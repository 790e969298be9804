#include "common/MixingStep.h"

#include <utility>

#include "common/helpers.h"
#include "engine/action.h"

using namespace eng;

MixingStep::MixingStep(Frame frame, Mixing mixing) : PourStep(frame), mixing_(std::move(mixing)) {}

Sprite* MixingStep::prop(Prop which, int step) const {
  switch (which) {
    case kPlate:
      return plate;
    case kBowlBack:
      return bowlBack;
    case kBowlFront:
      return bowlFront;
    case kItem:
      break;
  }
  return panelItems.item(step);
}

void MixingStep::touchBegan(Vec2 p) {
  if (selectedItem != -1) return;
  // The ingredient on offer is the only one grown past half size; its bowl or plate counts too.
  const int i = panelItems.itemAt(p, {.minScale = 0.5f}, {bowlBack, plate});
  if (i == -1) return;
  TapItem();
  selectedItem = i;
}

void MixingStep::touchMoved(Vec2 p) {
  if (selectedItem == -1) return;
  const int s = selectedItem;
  for (const Depth& d : onPlate(s) ? mixing_.carriedOnPlate : mixing_.carriedInBowl) {
    Panel::carry(prop(d.prop, s), p, d.prop == kItem ? lift(s) : kLift, d.depth);
  }

  if (s == mixing_.spoon) {
    if (panelItems.item(s)->boundingBox().containsPoint(mixing_.stirPoint) && canStir()) stir();
  } else if (panelItems.reaches(s, mixing_.target)) {
    pourIn(s);
  }
}

void MixingStep::tipOver(int s, float angle) {
  panelItems.item(s)->runAction(Sequence::create(RotateTo::create(0.5, -angle),
                                                 CallFunc::create([this, s] { pour(s); }),
                                                 DelayTime::create(0.8), RotateTo::create(0.2, 0),
                                                 CallFunc::create([this, s] { settle(s); })));
}

void MixingStep::toolTouchEnd() {
  quietTouchEnd();
  if (selectedItem == -1) return;

  letGo(panelItems, selectedItem);
  plate->runAction(MoveTo::create(Panel::kHomeFlight, mixing_.plateHome()));
  if (bowlBack) {
    bowlBack->runAction(MoveTo::create(Panel::kHomeFlight, mixing_.bowlHome()));
    bowlFront->runAction(MoveTo::create(Panel::kHomeFlight, mixing_.bowlHome()));
  }
  for (const Depth& d : mixing_.atRest) prop(d.prop, selectedItem)->setLocalZOrder(d.depth);
  selectedItem = -1;
}
