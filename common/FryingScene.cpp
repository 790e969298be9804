#include "common/FryingScene.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"

using namespace eng;

namespace {

// Everything that slides in or out moves by this much along x.
constexpr float kSlide = 1000;
// The pan waits off-screen left of the burner and slides onto it when the gas is lit.
const Vec2 kPanAway{-730, 296};
// The oil bottle waits beside the stove; over the pan it is held here while it pours.
const Vec2 kBottleHome{727, 288};
const Vec2 kPouring{400, 420};
const Vec2 kPlateAt{742, 253};
// The places of the five puris in the pan, one for each puri of the plate.
const Vec2 kInPan[FryingScene::kPuris] = {
    {188, 280}, {232, 294}, {272, 292}, {313, 288}, {244, 273}};
// The bottle pours as soon as its box touches this square over the pan; a puri drops in as soon
// as its box touches this one.
const Rect kOilTarget{247, 407, 50, 50};
const Rect kPuriTarget{266, 306, 50, 50};

}  // namespace

FryingScene::FryingScene(const Recipe& r)
    : StepScene(Frame{.name = r.name, .startDelay = 1}), recipe(r) {}

// In portrait the window ends at x 768 and the counter runs far below the stove: the plate, its
// puris and the bottle wait under the stove rather than beside it, and the spoon right of the pan.
Vec2 FryingScene::panelShift() const { return lp(Vec2{0, 0}, Vec2{-182, -240}); }

Vec2 FryingScene::puriHome(int i) const {
  return recipe.onPlate[static_cast<size_t>(i)] + panelShift();
}

Vec2 FryingScene::spoonRest() { return lp(Vec2{850, 400}, Vec2{600, 420}); }

void FryingScene::createAll() {
  dropTarget("oil", kOilTarget);
  dropTarget("puri", kPuriTarget);
  // The stove and its knob, which pulses until it is turned.
  gas.create(this);

  panBack = createSprite(this, "PP3_Pan1.png", kPanAway, 1);
  panBack->setName("panBack");
  oil = createSprite(this, "CV3_Oil.png", recipe.oilAt, 3, 0, 0);
  oil->setName("oil");
  panFront = createSprite(this, "PP3_Pan2.png", kPanAway, 1);
  panFront->setName("panFront");
  // The pan's front wall goes over the oil and the puris frying in it.
  panFront->setLocalZOrder(3);

  auto bubbling = ParticleSystem::create("FryPanBubble.plist");
  bubbling->setName("bubbles");
  bubbling->setPosition(recipe.bubblesAt);
  bubbling->setScale(0.2f);
  addChild(bubbling.get(), 3);
  bubbling->stopSystem();
  bubbles = bubbling.get();

  spoon = createSprite(this, "BV2_Spoon.png", spoonRest() + Vec2{kSlide, 0}, 2);
  spoon->setName("spoon");
  // The puri in the spoon's bowl: it shows only while the spoon carries one.
  scoop = createSprite(spoon, recipe.browning.back().picture, recipe.scoopAt, 2);
  scoop->setName("scoop");
  scoop->setOpacity(0);
}

void FryingScene::createPanel() {
  plate = createSprite(this, recipe.plate, kPlateAt + panelShift(), 2, 0, 0);
  plate->setName("plate");
  Sprite* bottle =
      createSprite(this, "DabeliV4_PanelItem1.png", kBottleHome + panelShift(), 3, 0, 0);
  bottle->setName("bottle");
  panelItems.hold(bottle, kBottleHome + panelShift());

  for (int i = 0; i < kPuris; ++i) {
    Sprite* onPlate = createSprite(this, recipe.rawPuri, puriHome(i), 4, 0, 0);
    onPlate->setName("puri" + std::to_string(i));
    platePuris.pushBack(onPlate);
    Sprite* inPan = createSprite(this, recipe.rawPuri, kInPan[i], 2, 0, 0);
    inPan->setName("panPuri" + std::to_string(i));
    panPuris.pushBack(inPan);
  }

  auto pouring = ParticleSystem::create("OilParticl.plist");
  pouring->setName("stream");
  pouring->setPosition(recipe.streamAt);
  pouring->setScale(0.8f, 0.6f);
  addChild(pouring.get(), 2);
  pouring->stopSystem();
  stream = pouring.get();
}

void FryingScene::setTouchRegister() {
  playSFX("Switch On The Gas.mp3");
  StepScene::setTouchRegister();
}

void FryingScene::SoundPlay(int index) {
  if (index >= 0 && static_cast<size_t>(index) < recipe.prompts.size()) {
    playSFX(recipe.prompts[static_cast<size_t>(index)]);
  }
}

// [SECTION] Touches -----------------------------------------------------------------------------

void FryingScene::touchBegan(Vec2 p) {
  if (gas.knobTouched(this, p)) gasOn();

  // The plate counts as the item on offer; in play that is only ever the bottle, while the
  // plate is still hidden.
  const int i =
      panelItems.itemAt(p, {.unusedOnly = true, .lastWins = true, .hiddenHolder = true}, {plate});
  if (i != -1) {
    TapItem();
    selectedItem = i;
  }

  // Where puris overlap, the later one is taken.
  for (size_t i = 0; i < platePuris.size(); ++i) {
    Sprite* puri = platePuris.at(i);
    if (puri->boundingBox().containsPoint(p) && puri->tag() != Panel::kUsed && puri->scaleX() > 0) {
      TapItem();
      selectedPuri = static_cast<int>(i);
    }
  }
  // Caught while still flying home, a puri stays under the finger: the flight's remaining
  // distance would otherwise carry it off and leave it short of its place.
  if (selectedPuri != -1) platePuris.at(static_cast<size_t>(selectedPuri))->stopAllActions();

  if (spoon->boundingBox().containsPoint(p)) {
    TapItem();
    spoonHeld = true;
    // Likewise the spoon, caught while it slides in or flies back.
    spoon->stopAllActions();
  }
}

void FryingScene::touchMoved(Vec2 p) {
  // The bottle and the puris ride above the finger; the spoon sits on it.
  if (selectedItem != -1) {
    Sprite* bottle = panelItems.item(selectedItem);
    Panel::carry(bottle, p, kLift, kDragDepth);
    if (panelItems.reaches(selectedItem, kOilTarget)) pourOil(bottle);
  } else if (selectedPuri != -1) {
    Sprite* puri = platePuris.at(static_cast<size_t>(selectedPuri));
    puri->setPosition(p.x, p.y + kLift);
    if (puri->boundingBox().intersectsRect(kPuriTarget) && puri->tag() != Panel::kUsed) {
      dropPuri(selectedPuri);
    }
  } else if (spoonHeld) {
    spoon->setPosition(p);
    spoon->setLocalZOrder(kDragDepth);
    for (const auto& panPuri : panPuris) {
      if (panPuri->boundingBox().intersectsRect(spoon->boundingBox()) &&
          panPuri->opacity() == 255) {
        liftPuri(panPuri.get());
        break;
      }
    }
  }
}

void FryingScene::toolTouchEnd() {
  // Any touch that ends silences the prompt.
  quietTouchEnd();
  if (selectedItem != -1) {
    // The bottle was let go away from the pan.
    letGo(panelItems, selectedItem);
    selectedItem = -1;
  } else if (selectedPuri != -1) {
    platePuris.at(static_cast<size_t>(selectedPuri))
        ->runAction(MoveTo::create(0.2, puriHome(selectedPuri)));
    selectedPuri = -1;
  }
  if (spoonHeld) {
    spoon->setLocalZOrder(2);
    spoon->runAction(MoveTo::create(0.2, spoonRest()));
    spoonHeld = false;
  }
}

// [SECTION] What is on offer --------------------------------------------------------------------

void FryingScene::setPanel() {
  panelItems.hideAll();
  logDebug("tool done %d", panelStage);

  if (panelStage == 1) {
    // The plate of raw puris.
    for (const auto& puri : platePuris) puri->runAction(ScaleTo::create(0.2, recipe.offeredScale));
    plate->setScale(1);
  } else if (panelStage == 2) {
    // The spoon, to lift them out; the plate's puris (not shown yet) come back fried.
    puriCount = -1;
    for (const auto& puri : platePuris) puri->setPicture(recipe.browning.back().picture);
    spoon->runAction(MoveBy::create(1, {-kSlide, 0}));
  } else if (static_cast<size_t>(panelStage) < panelItems.size()) {
    panelItems.at(static_cast<size_t>(panelStage))->runAction(ScaleTo::create(0.2, 1.0f));
  }

  // A stage with a prompt of its own says only that: the table's prompt would be cut off in the
  // frame it began, never heard.
  if (const char* prompt = recipe.stagePrompt[static_cast<size_t>(panelStage)]) {
    playSFX(prompt);
  } else {
    SoundPlay(panelStage);
  }
}

// [SECTION] The gas and the oil -----------------------------------------------------------------

void FryingScene::gasOn() {
  // The pan slides onto the burner, and the bottle is offered at once.
  for (Sprite* s : {panBack, panFront}) s->runAction(MoveBy::create(1, {kSlide, 0}));
  if (recipe.oilSlidesWithPan) oil->runAction(MoveBy::create(1, {kSlide, 0}));
  selectedItem = -1;
  setPanel();
}

void FryingScene::pourOil(Sprite* bottle) {
  HoldTouchOFF(3);
  bottle->setTag(Panel::kUsed);
  // Tipped to the left over the pan, held while the oil runs, set upright and taken away.
  bottle->setPosition(kPouring);
  bottle->runAction(
      Sequence::create(RotateTo::create(0.5, -45), CallFunc::create([this] { oilPoured(); }),
                       DelayTime::create(0.9), RotateTo::create(0.2, 0),
                       CallFunc::create([this] { afterOil(); }), MoveBy::create(0.5, {kSlide, 0})));
}

void FryingScene::oilPoured() {
  playSFX(recipe.pourSound);
  oil->runAction(Sequence::create(DelayTime::create(0.5),
                                  ScaleTo::create(0.5, recipe.oilPoured.x, recipe.oilPoured.y)));
  stream->resetSystem();
}

void FryingScene::afterOil() {
  stream->stopSystem();
  panelStage = 1;
  setParticle(this, panBack->position(), false);
  bubbles->resetSystem();
  selectedItem = -1;
  // Cuts the pouring sound if it still plays.
  toolTouchEnd();
  scheduleOnce([this](float) { setPanel(); }, 0.3f, "setPanel");
}

// [SECTION] Frying ------------------------------------------------------------------------------

void FryingScene::dropPuri(int index) {
  ++puriCount;
  HoldTouchOFF(0.5);
  playSFX("flour pour.mp3");
  Sprite* puri = platePuris.at(static_cast<size_t>(index));
  puri->setTag(Panel::kUsed);
  // The finger is done with this puri. (The touch's end does not reach the scene while touch
  // is off, so without this the next drag, of the spoon, would move this puri instead.)
  selectedPuri = -1;

  // It hops into its own place in the pan, where its twin takes over, grows and fries.
  Sprite* panPuri = panPuris.at(static_cast<size_t>(index));
  puri->runAction(
      Sequence::create(JumpTo::create(0.2, panPuri->position(), 150, 1), FadeOut::create(0)));
  std::vector<ActionPtr> frying = {DelayTime::create(0.2), ScaleTo::create(0.2, 1.0f)};
  for (const Browning& stage : recipe.browning) {
    frying.push_back(DelayTime::create(stage.after));
    frying.push_back(
        CallFunc::create([panPuri, picture = stage.picture] { panPuri->setPicture(picture); }));
  }
  panPuri->runAction(make<Sequence>(std::move(frying)));

  if (puriCount == kPuris) {
    panelStage = 2;
    scheduleOnce([this](float) { setPanel(); }, 1, "setPanel");
  }
}

// [SECTION] Lifting out and the end -------------------------------------------------------------

void FryingScene::liftPuri(Sprite* panPuri) {
  spoonHeld = false;
  panPuri->setOpacity(0);
  scoop->setOpacity(255);
  ++puriCount;
  logDebug("Puri Count %d", puriCount);
  HoldTouchOFF(recipe.liftHold);
  spoon->stopAllActions();
  spoon->runAction(Sequence::create(MoveTo::create(recipe.spoonBack, spoonRest()),
                                    CallFunc::create([this] { spoonArrived(); })));
}

void FryingScene::spoonArrived() {
  recipe.spoonBackSound();
  // The scoop tips the puri down onto the plate.
  scoop->runAction(Sequence::create(MoveBy::create(0.5, {0, -100}), FadeOut::create(0),
                                    CallFunc::create([this] { puriOnPlate(); })));
}

void FryingScene::puriOnPlate() {
  plate->setLocalZOrder(1);
  // The plate fills in its own order, whichever puri the spoon lifted.
  Sprite* puri = platePuris.at(static_cast<size_t>(puriCount));
  puri->stopAllActions();
  puri->setScale(1);
  puri->setPosition(puriHome(puriCount));
  puri->setLocalZOrder(1);
  puri->runAction(FadeIn::create(0.1));
  scoop->setPosition(scoop->position() + Vec2{0, 100});
  if (puriCount == kPuris - 1) stepComplete();
}

void FryingScene::stepComplete() {
  setParticle(this, designCentre(), true);
  spoon->runAction(MoveBy::create(1, {kSlide, 0}));
  moveOn();
}
