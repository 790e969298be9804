#include "steps/PuriMakingPart4.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"

using namespace eng;

namespace {

const Vec2 kBowlCentre{262, 251};
// An ingredient pours as soon as it touches this square over the bowl.
const Rect kBowlTarget{257, 274, 50, 50};
// The spoon stirs once it covers the middle of the bowl, where the filling appears.
const Vec2 kStirPoint{263, 258};
// Plate and ingredient are held here, over the bowl's rim, to tip.
const Vec2 kPourAt{348, 470};

// The plate with its ingredient rests on the right. A portrait window is only 768 wide and its
// counter runs far below the bowl: there the plate rests on the counter under the bowl, at the
// window's centre, and the ingredients on it (and the spoon in their place) come with it.
const Vec2 kPortraitShift{-354, -200};
Vec2 onPanel(Vec2 landscape) { return lp(landscape, landscape + kPortraitShift); }
Vec2 plateHome() { return onPanel({738, 211}); }

struct PanelItem {
  const char* picture;
  Vec2 home;  // in landscape
  const char* prompt;
  // Where it lands in the bowl, and how big it grows there (the spoon leaves nothing).
  Vec2 inBowl;
  float inBowlScale;
};
const PanelItem kPanel[PuriMakingPart4::kItems] = {
    {"DabeliV3_PotatoAnimation6.png", {727, 218}, "Add The Mashed potato.mp3", {270, 250}, 1.3f},
    {"BV1_CuttedFruit1.png", {737, 218}, "Add The Onion into the bowl.mp3", {200, 250}, 1},
    {"BV2_PanelItem2.png", {737, 218}, "place The chickpea into Bowl.mp3", {270, 282}, 1},
    {"BV1_CuttedFruit4.png", {737, 218}, "Add The Coriander into the bowl.mp3", {314, 241}, 1},
    {"BV2_Spoon.png", {737, 238}, "Stir It properly.mp3", {}, 0},
};

// The plate rides 100 above the finger (unseen under the spoon), the item on it 110.
const MixingStep::Mixing kMixing{
    .target = kBowlTarget,
    .stirPoint = kStirPoint,
    .spoon = PuriMakingPart4::kSpoon,
    .plateHome = plateHome,
    .bowlHome = nullptr,
    .carriedOnPlate = {{MixingStep::kPlate, 10}, {MixingStep::kItem, 10}},
    .carriedInBowl = {{MixingStep::kPlate, 10}, {MixingStep::kItem, 10}},
    .atRest = {{MixingStep::kPlate, 1}, {MixingStep::kItem, 2}},
};

}  // namespace

PuriMakingPart4::PuriMakingPart4()
    : MixingStep(Frame{.name = "PuriMakingPart4", .startDelay = 2}, kMixing) {}

RefPtr<Scene> PuriMakingPart4::createScene() {
  return makeScene<PuriMakingPart4>("PuriMakingPart4");
}

void PuriMakingPart4::createAll() {
  dropTarget("bowl", kBowlTarget);
  dropTarget("stir", {kStirPoint.x, kStirPoint.y, 0, 0});
  bowl = createSprite(this, "BV3_RedPan1.png", kBowlCentre, 1);
  bowl->setName("bowl");
  plate = createSprite(this, "BV1_plate.png", plateHome(), 2);
  plate->setName("plate");
  for (int i = 0; i < kSpoon; ++i) {
    inBowl[i] = createSprite(this, kPanel[i].picture, kPanel[i].inBowl, 2, 0, 0);
    inBowl[i]->setName("inBowl" + std::to_string(i));
  }
  // The filling waits unseen in the middle of the bowl until it is stirred.
  filling = createSprite(this, "PP5_PanelItem2.png", kStirPoint, 2, 0.9f, 0.9f);
  filling->setName("filling");
  filling->setOpacity(0);
}

void PuriMakingPart4::createPanel() {
  onion = emitter("onion.plist", {251, 400});
  chana = emitter("Chana.plist", {251, 400});
  coriander = emitter("Coriander.plist", {251, 400});

  for (const PanelItem& item : kPanel) panelItems.add(this, item.picture, onPanel(item.home), 3);
}

void PuriMakingPart4::intro() {
  // The potato is shown and asked for at once, while touches are still off.
  setPanel();
}

void PuriMakingPart4::SoundPlay(int index) {
  if (index >= 0 && index < kItems) playSFX(kPanel[index].prompt);
}

void PuriMakingPart4::setPanel() {
  panelItems.offerOnly(itemsDone);
  SoundPlay(itemsDone);
  // The plate carries the ingredients; the spoon comes without it.
  plate->setScale(0);
  if (itemsDone < kSpoon) plate->setScale(1);
}

// [SECTION] Touches -----------------------------------------------------------------------------

bool PuriMakingPart4::canStir() const { return filling->opacity() == 0; }

// [SECTION] Pouring -----------------------------------------------------------------------------

void PuriMakingPart4::pourIn(int i) {
  Sprite* item = panelItems.item(i);
  plate->setLocalZOrder(1);
  item->setLocalZOrder(2);
  ++itemsDone;
  HoldTouchOFF(2);
  panelItems.markUsed(i);

  // Held up over the bowl's rim, plate and ingredient tip over together.
  plate->setPosition(kPourAt);
  item->setPosition(kPourAt);
  playSound("Flouer.mp3");
  plate->runAction(RotateTo::create(0.5, -45));
  tipOver(i);
}

void PuriMakingPart4::pour(int i) {
  // The mashed potato slides off in one piece; the others fall as bits.
  ParticleSystem* const falling[] = {nullptr, onion, chana, coriander};
  if (falling[i]) falling[i]->resetSystem();
  panelItems.item(i)->runAction(ScaleTo::create(0.5, 0));
}

void PuriMakingPart4::settle(int i) {
  Appreciation();
  for (ParticleSystem* p : {onion, chana, coriander}) p->stopSystem();
  setParticle(this, kBowlCentre, false);
  plate->setRotation(0);
  plate->runAction(MoveTo::create(0.2, plateHome()));
  inBowl[i]->runAction(ScaleTo::create(0.2, kPanel[i].inBowlScale));
  selectedItem = -1;
  // NOTE: this also cuts the praise that started above, in the same moment.
  toolTouchEnd();
  scheduleOnce([this](float) { setPanel(); }, 0.3f, "setPanel");
}

// [SECTION] Stirring and the end ----------------------------------------------------------------

void PuriMakingPart4::stir() {
  Sprite* spoon = panelItems.item(kSpoon);
  spoon->setLocalZOrder(2);
  HoldTouchOFF(4);
  spoon->stopAllActions();
  spoon->setPosition({324, 330});

  auto round = Sequence::create(MoveTo::create(0.3, {254, 330}), MoveTo::create(0.3, {384, 330}),
                                MoveTo::create(0.3, {254, 280}), MoveTo::create(0.3, {384, 280}));
  spoon->runAction(Repeat::create(round, 3));

  playSFX("Stir.mp3");
  filling->setOpacity(0);
  filling->runAction(FadeIn::create(3));
  for (Sprite* heap : inBowl) heap->runAction(FadeOut::create(3));
  panelItems.markUsed(kSpoon);

  background->runAction(
      Sequence::create(DelayTime::create(3), CallFunc::create([this] { fillingDone(); })));
}

void PuriMakingPart4::fillingDone() {
  // The puris are filled and served next.
  stepDone();
  toolTouchEnd();
  // The spoon is put away out of sight.
  panelItems.item(kSpoon)->setPosition({100000, 100000});
}
