#include "steps/BhelV2.h"

#include "app/globals.h"
#include "common/helpers.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "steps/BhelV3.h"

using namespace eng;

namespace {

// Everything that slides in or out moves by this much along x.
constexpr float kSlide = 1000;
// Where the plate and the spoon wait beside the stove, and off-screen right of it.
const Vec2 kRest{692, 239};
const Vec2 kAway{1692, 239};
// An ingredient counts as in the pan as soon as it touches this square; the spoon likewise.
const Rect kPanTarget{247, 407, 50, 50};
const Rect kStirTarget{249, 411, 50, 50};
// Dragged ingredients ride this far above the finger.
constexpr float kLift = 100;

// Pani puri boils a peeled potato; bhel puri (and any other dish) the potato cubes.
bool isPaniPuri() { return whichLevel == 2; }
const char* firstIngredientPicture() {
  return isPaniPuri() ? "DabeliV1_Potato.png" : "BV2_PanelItem1.png";
}

}  // namespace

BhelV2::BhelV2() : StepScene(Frame{.name = "BhelV2", .startDelay = 2, .cameraCaptures = true}) {}

RefPtr<Scene> BhelV2::createScene() { return makeScene<BhelV2>("BhelV2"); }

bool BhelV2::init() {
  initFrame();
  selectedItem = -1;
  itemsDone = 0;
  createAll();

  knobOff->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.2, 1.3f), ScaleTo::create(0.2, 1.0f))));
  knobOff->setTag(1);
  scheduleTouchRegister();
  addSettingsRow();
  return true;
}

void BhelV2::createAll() {
  stove = createSprite(this, "BV2_stove.png", {261, 195}, 1);
  stove->setName("stove");
  // A second stove far off-screen: its opacity remembers that the gas is on.
  gasOnMarker = createSprite(this, "BV2_stove.png", {100000, 100000}, 1);
  gasOnMarker->setName("gasOn");
  gasOnMarker->setOpacity(0);
  knobOff = createSprite(this, "BV2_Switches1.png", {255, 130}, 1);
  knobOff->setName("knobOff");

  panBack = createSprite(this, "BV3_Pan1.png", {-797, 301}, 1);
  panBack->setName("panBack");
  water1 = createSprite(this, "BV2_Water1.png", {-745, 334}, 3);
  water1->setName("water1");
  knobOn = createSprite(this, "BV2_Switches2.png", {255, 130}, 1);
  knobOn->setName("knobOn");
  knobOn->setOpacity(0);
  panFront = createSprite(this, "BV3_Pan2.png", {-742, 287}, 1);
  panFront->setName("panFront");
  water2 = createSprite(this, "BV2_Water2.png", {-740, 364}, 3);
  water2->setName("water2");
  // The pan's front wall goes over both waters and whatever boils in them.
  panFront->setLocalZOrder(3);

  auto bubbling = ParticleSystem::create("FryPanBubble.plist");
  bubbling->setName("bubbles");
  bubbling->setPosition({259, 347});
  bubbling->setScale(0.2f);
  addChild(bubbling.get(), 3);
  bubbling->stopSystem();
  bubbles = bubbling.get();

  plate = createSprite(this, "BV1_plate.png", kAway, 2);
  plate->setName("plate");
  Sprite* potato =
      createSprite(this, firstIngredientPicture(), itemHome(0) + Vec2{kSlide, 0}, 2, 0.8f, 0.8f);
  potato->setName("item1");
  Sprite* chickpeas = createSprite(this, "BV2_PanelItem2.png", kAway, 2, 0, 0);
  chickpeas->setName("item2");
  items.pushBack(potato);
  items.pushBack(chickpeas);

  spoon = createSprite(this, "BV2_Spoon.png", kAway, 2);
  spoon->setName("spoon");
  // What the spoon lifts out of the pan: it shows only while serving.
  scoop = createSprite(spoon, firstIngredientPicture(), {44, 50}, 2);
  scoop->setName("scoop");
  scoop->setOpacity(0);
}

Vec2 BhelV2::itemHome(int i) const { return i == 0 && isPaniPuri() ? Vec2{692, 259} : kRest; }

void BhelV2::setTouchRegister() {
  playSFX("Switch On The Gas.mp3");
  StepScene::setTouchRegister();
}

void BhelV2::SoundPlay(int index) {
  static const char* const prompts[] = {"Switch On The Gas.mp3", "Potato In Bowl.mp3",
                                        "Stir It properly.mp3", "chickpea into Bowl.mp3"};
  if (index >= 0 && index < 4) playSFX(prompts[index]);
}

// [SECTION] Touches -----------------------------------------------------------------------------

void BhelV2::touchBegan(Vec2 p) {
  // The knob: only the off-knob ever waits with tag 1, so it answers once.
  for (Sprite* knob : {knobOff, knobOn}) {
    if (knob->tag() != 1 || !knob->boundingBox().containsPoint(p)) continue;
    knob->setTag(2);
    HoldTouchOFF(1);
    TapItem();
    knob->stopAllActions();
    knob->setScale(0);
    if (knob == knobOff && gasOnMarker->opacity() == 0) gasOn();
  }

  // The plate counts as the ingredient on offer.
  for (size_t i = 0; i < items.size(); ++i) {
    Sprite* item = items.at(i);
    const bool touched =
        item->boundingBox().containsPoint(p) || plate->boundingBox().containsPoint(p);
    if (touched && item->scaleX() > 0 && item->tag() != 2) {
      TapItem();
      selectedItem = static_cast<int>(i);
    }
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

void BhelV2::touchMoved(Vec2 p) {
  if (selectedItem != -1) {
    Sprite* item = items.at(static_cast<size_t>(selectedItem));
    for (Sprite* s : {plate, item}) {
      s->setPosition(p.x, p.y + kLift);
      s->setLocalZOrder(10);
    }
    if (item->boundingBox().intersectsRect(kPanTarget) && item->tag() != 2) dropIngredient(item);
  } else if (spoonHeld) {
    spoon->setPosition(p);
    spoon->setLocalZOrder(10);
    // Nothing to stir before an ingredient is in the pan (a touch off the screen can reach the
    // waiting spoon early).
    if (spoon->boundingBox().intersectsRect(kStirTarget) && spoon->tag() != 1 && itemsDone > 0)
      dropSpoon();
  }
}

void BhelV2::touchEnded(Vec2 /*p*/) {
  if (selectedItem != -1) {
    // Not dropped in the pan: plate and ingredient go home.
    Sprite* item = items.at(static_cast<size_t>(selectedItem));
    plate->runAction(MoveTo::create(0.2, kRest));
    item->runAction(MoveTo::create(0.2, itemHome(selectedItem)));
    plate->setLocalZOrder(2);
    item->setLocalZOrder(2);
    selectedItem = -1;
  } else if (spoonHeld) {
    spoon->setLocalZOrder(2);
    spoon->runAction(MoveTo::create(0.2, kRest));
    spoonHeld = false;
  }
}

// [SECTION] The gas, the drops, stirring and serving --------------------------------------------

void BhelV2::gasOn() {
  knobOn->setOpacity(255);
  gasOnMarker->setOpacity(255);
  // The pan and its water slide onto the burner; the plate brings the first ingredient.
  panBack->runAction(Sequence::create(MoveBy::create(1, {kSlide, 0}), CallFunc::create([this] {
                                        bubbles->resetSystem();
                                        playSFX("Potato In Bowl.mp3");
                                      })));
  for (Sprite* s : {panFront, water1, water2}) s->runAction(MoveBy::create(1, {kSlide, 0}));
  for (Sprite* s : {plate, items.at(0)}) s->runAction(MoveBy::create(1, {-kSlide, 0}));
}

void BhelV2::dropIngredient(Sprite* item) {
  plate->setLocalZOrder(2);
  item->setLocalZOrder(2);
  ++itemsDone;
  logDebug("tooldone%d", itemsDone);
  playSFX("Flouer.mp3");
  item->setTag(2);

  // The plate tips it in from above the pan, then leaves; the spoon comes for the stirring.
  plate->setPosition({300, 507});
  item->setPosition({300, 507});
  item->runAction(Spawn::create(MoveTo::create(0.8, {267, 330}), ScaleTo::create(0.8, 0.8f)));
  plate->runAction(Sequence::create(DelayTime::create(0.5), MoveBy::create(0.2, {kSlide, 0}),
                                    Place::create(kAway)));
  spoon->runAction(Sequence::create(DelayTime::create(0.5), MoveBy::create(0.2, {-kSlide, 0}),
                                    CallFunc::create([] { playSFX("Stir It properly.mp3"); })));
  if (itemsDone == 2) {
    // The second time the spoon lifts chickpeas.
    scoop->setPosition({44, 50});
    scoop->runAction(Animate::create({"BV2_PanelItem2.png"}, 0.1));
  }
  selectedItem = -1;
  HoldTouchOFF(2);
}

void BhelV2::dropSpoon() {
  spoon->setLocalZOrder(2);
  playSFX("Stir.mp3");
  spoonHeld = false;
  spoon->setTag(1);
  HoldTouchOFF(8);
  spoon->stopAllActions();
  spoon->setPosition({271, 457});

  Sprite* cooked = items.at(static_cast<size_t>(itemsDone - 1));
  auto stir = Sequence::create(MoveTo::create(0.4, {343, 407}), MoveTo::create(0.4, {271, 407}),
                               MoveTo::create(0.4, {343, 387}), MoveTo::create(0.4, {271, 387}));
  spoon->runAction(Sequence::create(Repeat::create(stir, 3), CallFunc::create([this, cooked] {
                                      // The spoon now holds the cooked ingredient; the empty plate
                                      // comes back for it.
                                      plate->setLocalZOrder(2);
                                      spoon->setLocalZOrder(3);
                                      scoop->setOpacity(255);
                                      cooked->setOpacity(0);
                                      cooked->setPosition(kRest);
                                      plate->runAction(MoveBy::create(0.2, {-kSlide, 0}));
                                    }),
                                    MoveTo::create(0.2, {750, 379}), DelayTime::create(0.7),
                                    CallFunc::create([this, cooked] { serve(cooked); })));
}

void BhelV2::serve(Sprite* cooked) {
  scoop->runAction(Sequence::create(MoveBy::create(0.5, {0, -100}), FadeOut::create(0.2)));
  spoon->runAction(Sequence::create(DelayTime::create(0.5), MoveTo::create(0.1, kAway)));
  cooked->runAction(Sequence::create(DelayTime::create(0.5), FadeIn::create(0.2),
                                     CallFunc::create([this, cooked] { backOnPlate(cooked); }),
                                     DelayTime::create(1),
                                     CallFunc::create([this] { nextIngredient(); })));
}

void BhelV2::backOnPlate(Sprite* cooked) {
  if (plate->tag() == -1) {
    // Only after the first ingredient: ask for the chickpeas.
    plate->setTag(0);
    playSFX("chickpea into Bowl.mp3");
  }
  setParticle(this, cooked->position(), false);
  for (Sprite* s : {plate, cooked}) s->runAction(MoveBy::create(1, {kSlide, 0}));
}

void BhelV2::nextIngredient() {
  spoon->setTag(-1);
  if (itemsDone == 2) {
    logDebug("view done");
    setParticle(this, {}, true);
    if (RefPtr<Scene> next = nextScene()) Director::instance()->replaceScene(next.get(), 1.0);
    return;
  }
  Sprite* item = items.at(static_cast<size_t>(itemsDone));
  plate->setLocalZOrder(1);
  item->setLocalZOrder(2);
  item->setScale(1);
  for (Sprite* s : {plate, item}) s->runAction(MoveBy::create(1, {-kSlide, 0}));
}

RefPtr<Scene> BhelV2::nextScene() {
  switch (whichLevel) {
    case 1:
      return BhelV3::createScene();
    // Pani puri (2) goes on to potato mashing once that scene is in the game.
    default:
      return nullptr;
  }
}
