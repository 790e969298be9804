#include "common/StoveScene.h"

#include <utility>

#include "common/helpers.h"
#include "common/layout.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"

using namespace eng;

namespace {

// Everything that slides in or out moves by this much along x.
constexpr float kSlide = 1000;
// Where the spoon waits beside the stove, and off-screen right of it. In portrait the counter runs
// far below the stove and the window ends at x 768: the spoon (like the plate, in each recipe)
// waits under the stove's right-hand side.
Vec2 spoonRest() { return lp(Vec2{692, 239}, Vec2{560, 20}); }
Vec2 spoonAway() { return spoonRest() + Vec2{kSlide, 0}; }
// An ingredient counts as in the pan as soon as it touches this square; the spoon likewise.
const Rect kPanTarget{247, 407, 50, 50};
const Rect kStirTarget{249, 411, 50, 50};
// The plate tips the ingredient in from here; the spoon lifts it out to here.
const Vec2 kTipFrom{300, 507};
constexpr float kTipAngle = -30;
// It is lifted out to stand over the plate's rest place.
Vec2 liftedOut() { return spoonRest() + Vec2{58, 140}; }
// Where the spoon's bowl holds what it lifts.
const Vec2 kScoopAt{44, 50};

}  // namespace

StoveScene::StoveScene(Frame frame, Recipe recipe) : StepScene(frame), recipe_(std::move(recipe)) {}

void StoveScene::createAll() {
  dropTarget("pan", kPanTarget);
  dropTarget("stir", kStirTarget);
  gas.create(this);

  auto addLiquid = [this](const Prop& p) {
    Sprite* liquid = createSprite(this, p.picture, p.at, 3);
    liquid->setName(p.name);
    liquids.pushBack(liquid);
  };
  const Prop& back = recipe_.panBack;
  panBack = createSprite(this, back.picture, back.at, 1);
  panBack->setName(back.name);
  if (!recipe_.liquids.empty()) addLiquid(recipe_.liquids.front());
  const Prop& front = recipe_.panFront;
  panFront = createSprite(this, front.picture, front.at, 1);
  panFront->setName(front.name);
  for (size_t i = 1; i < recipe_.liquids.size(); ++i) addLiquid(recipe_.liquids[i]);
  // The pan's front wall goes over the liquids and whatever cooks in them.
  panFront->setLocalZOrder(3);

  auto bubbling = ParticleSystem::create("FryPanBubble.plist");
  bubbling->setName("bubbles");
  bubbling->setPosition(recipe_.bubbles);
  bubbling->setScale(0.2f);
  addChild(bubbling.get(), 3);
  bubbling->stopSystem();
  bubbles = bubbling.get();

  plate = createSprite(this, "BV1_plate.png", plateAway(), 2);
  plate->setName("plate");
  for (const Ingredient& in : recipe_.ingredients) {
    // The first comes in with the plate; the others wait, hidden, until their turn.
    const float scale = items.empty() ? in.scale : 0;
    Sprite* item = createSprite(this, in.picture, in.rest + Vec2{kSlide, 0}, 2, scale, scale);
    item->setName(in.name);
    items.hold(item, in.home);
  }

  spoon = createSprite(this, "BV2_Spoon.png", spoonAway(), 2);
  spoon->setName("spoon");
  // What the spoon lifts out of the pan: it shows only while serving.
  scoop = createSprite(spoon, ingredient(0).scoop, kScoopAt, 2);
  scoop->setName("scoop");
  scoop->setOpacity(0);
}

Vec2 StoveScene::plateAway() const { return recipe_.plateRest + Vec2{kSlide, 0}; }

void StoveScene::setTouchRegister() {
  playSFX(recipe_.prompts[0]);
  StepScene::setTouchRegister();
}

void StoveScene::SoundPlay(int index) {
  if (index >= 0 && index < static_cast<int>(recipe_.prompts.size())) {
    playSFX(recipe_.prompts[static_cast<size_t>(index)]);
  }
}

// [SECTION] Touches -----------------------------------------------------------------------------

void StoveScene::touchBegan(Vec2 p) {
  if (gas.knobTouched(this, p)) gasOn();

  // The plate counts as the ingredient on offer.
  const int i =
      items.itemAt(p, {.unusedOnly = true, .lastWins = true, .hiddenHolder = true}, {plate});
  if (i != -1) {
    TapItem();
    selectedItem = i;
  }
  // Caught while still sliding in or flying home, the prop stays under the finger: the slide's
  // remaining distance would otherwise carry it off and leave it short of its rest.
  if (selectedItem != -1) {
    plate->stopAllActions();
    items.at(static_cast<size_t>(selectedItem))->stopAllActions();
  }

  if (spoon->boundingBox().containsPoint(p)) {
    TapItem();
    spoonHeld = true;
    spoon->stopAllActions();
  }
}

void StoveScene::touchMoved(Vec2 p) {
  if (selectedItem != -1) {
    Sprite* item = items.item(selectedItem);
    for (Sprite* s : {plate, item}) Panel::carry(s, p, kLift, kDragDepth);
    if (items.reaches(selectedItem, kPanTarget)) dropIngredient(item);
  } else if (spoonHeld) {
    spoon->setPosition(p);
    spoon->setLocalZOrder(10);
    // Nothing to stir before an ingredient is in the pan (a touch off the screen can reach the
    // waiting spoon early).
    if (spoon->boundingBox().intersectsRect(kStirTarget) && spoon->tag() != 1 && itemsDone > 0)
      dropSpoon();
  }
}

void StoveScene::touchEnded(Vec2 /*p*/) {
  if (selectedItem != -1) {
    // Not dropped in the pan: plate and ingredient go home.
    Sprite* item = items.item(selectedItem);
    plate->runAction(MoveTo::create(0.2, recipe_.plateRest));
    items.sendHome(selectedItem);
    plate->setLocalZOrder(2);
    item->setLocalZOrder(2);
    selectedItem = -1;
  } else if (spoonHeld) {
    spoon->setLocalZOrder(2);
    spoon->runAction(MoveTo::create(0.2, spoonRest()));
    spoonHeld = false;
  }
}

// [SECTION] The gas, the drops, stirring and serving --------------------------------------------

void StoveScene::gasOn() {
  // The pan and what is in it slide onto the burner; the plate brings the first ingredient.
  panBack->runAction(Sequence::create(MoveBy::create(1, {kSlide, 0}), CallFunc::create([this] {
                                        bubbles->resetSystem();
                                        playSFX(recipe_.prompts[1]);
                                      })));
  panFront->runAction(MoveBy::create(1, {kSlide, 0}));
  for (const auto& s : liquids) s->runAction(MoveBy::create(1, {kSlide, 0}));
  for (Sprite* s : {plate, items.at(0)}) s->runAction(MoveBy::create(1, {-kSlide, 0}));
}

void StoveScene::dropIngredient(Sprite* item) {
  const Ingredient& in = ingredient(itemsDone);
  plate->setLocalZOrder(2);
  item->setLocalZOrder(2);
  ++itemsDone;
  logDebug("tooldone%d", itemsDone);
  playSFX("Flouer.mp3");
  items.markUsed(selectedItem);

  // The plate tips it in from above the pan, then leaves; the spoon comes for the stirring.
  plate->setPosition(kTipFrom);
  item->setPosition(kTipFrom);
  auto settle = Spawn::create(MoveTo::create(0.8, recipe_.inPan), ScaleTo::create(0.8, 0.8f));
  if (in.cooked) {
    // It turns cooked the moment it lands.
    const char* cooked = in.cooked;
    item->runAction(
        Sequence::create(settle, CallFunc::create([item, cooked] { item->setPicture(cooked); })));
  } else {
    item->runAction(settle);
  }
  // Held up over the pan, it tips towards it as the ingredient goes in, and stands level again
  // once it is away.
  plate->runAction(RotateTo::create(0.5, kTipAngle));
  plate->runAction(Sequence::create(DelayTime::create(0.5), MoveBy::create(0.2, {kSlide, 0}),
                                    Place::create(plateAway()), RotateTo::create(0, 0)));
  spoon->runAction(Sequence::create(DelayTime::create(0.5), MoveBy::create(0.2, {-kSlide, 0}),
                                    CallFunc::create([this] { playSFX(recipe_.prompts[2]); })));
  // The spoon's bowl, emptied at the last serving, is ready to lift this one.
  scoop->setPosition(kScoopAt);
  if (scoop->picture() != in.scoop) scoop->runAction(Animate::create({in.scoop}, 0.1));
  selectedItem = -1;
  HoldTouchOFF(2);
}

void StoveScene::dropSpoon() {
  spoon->setLocalZOrder(2);
  playSFX("Stir.mp3");
  spoonHeld = false;
  spoon->setTag(1);
  HoldTouchOFF(8);
  if (recipe_.stirFrom) {
    spoon->stopAllActions();
    spoon->setPosition(*recipe_.stirFrom);
  }

  Sprite* cooked = items.at(static_cast<size_t>(itemsDone - 1));
  const auto& s = recipe_.stir;
  auto round = Sequence::create(MoveTo::create(0.4, s[0]), MoveTo::create(0.4, s[1]),
                                MoveTo::create(0.4, s[2]), MoveTo::create(0.4, s[3]));
  spoon->runAction(Sequence::create(Repeat::create(round, 3), CallFunc::create([this, cooked] {
                                      // The spoon now holds the cooked ingredient; the empty plate
                                      // comes back for it.
                                      plate->setLocalZOrder(2);
                                      spoon->setLocalZOrder(3);
                                      scoop->setOpacity(255);
                                      cooked->setOpacity(0);
                                      cooked->setPosition(recipe_.plateRest);
                                      plate->runAction(MoveBy::create(0.2, {-kSlide, 0}));
                                    }),
                                    MoveTo::create(0.2, liftedOut()), DelayTime::create(0.7),
                                    CallFunc::create([this, cooked] { serve(cooked); })));
}

void StoveScene::serve(Sprite* cooked) {
  scoop->runAction(Sequence::create(MoveBy::create(0.5, {0, -100}), FadeOut::create(0.2)));
  spoon->runAction(Sequence::create(DelayTime::create(0.5), MoveTo::create(0.1, spoonAway())));
  cooked->runAction(Sequence::create(DelayTime::create(0.5), FadeIn::create(0.2),
                                     CallFunc::create([this, cooked] { backOnPlate(cooked); }),
                                     DelayTime::create(1),
                                     CallFunc::create([this] { nextIngredient(); })));
}

void StoveScene::backOnPlate(Sprite* cooked) {
  if (recipe_.promptAfterFirst && plate->tag() == -1) {
    // Only after the first ingredient: ask for the next one.
    plate->setTag(0);
    playSFX(recipe_.prompts[3]);
  }
  setParticle(this, cooked->position(), false);
  for (Sprite* s : {plate, cooked}) s->runAction(MoveBy::create(1, {kSlide, 0}));
}

void StoveScene::nextIngredient() {
  spoon->setTag(-1);
  if (itemsDone == static_cast<int>(items.size())) {
    logDebug("view done");
    stepDone();
    return;
  }
  Sprite* item = items.at(static_cast<size_t>(itemsDone));
  plate->setLocalZOrder(1);
  item->setLocalZOrder(2);
  item->setScale(ingredient(itemsDone).scale);
  for (Sprite* s : {plate, item}) s->runAction(MoveBy::create(1, {-kSlide, 0}));
}
