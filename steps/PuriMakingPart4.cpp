#include "steps/PuriMakingPart4.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"
#include "steps/PuriMakingPart6.h"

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

}  // namespace

PuriMakingPart4::PuriMakingPart4() : PourStep(Frame{.name = "PuriMakingPart4", .startDelay = 2}) {}

RefPtr<Scene> PuriMakingPart4::createScene() {
  return makeScene<PuriMakingPart4>("PuriMakingPart4");
}

bool PuriMakingPart4::init() {
  initFrame();
  dropTarget("bowl", kBowlTarget);
  dropTarget("stir", {kStirPoint.x, kStirPoint.y, 0, 0});
  createAll();
  createPanel();
  itemsDone = 0;
  selectedItem = -1;
  // The potato is shown and asked for at once, while touches are still off.
  setPanel();
  scheduleTouchRegister();
  addSettingsRow();
  return true;
}

void PuriMakingPart4::createAll() {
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
  auto emitter = [this](const char* file) {
    auto system = ParticleSystem::create(file);
    const std::string stem = file;
    system->setName(stem.substr(0, stem.find('.')));
    system->setPosition({251, 400});
    addChild(system.get(), 11);
    system->stopSystem();
    return system.get();
  };
  onion = emitter("onion.plist");
  chana = emitter("Chana.plist");
  coriander = emitter("Coriander.plist");

  for (const PanelItem& item : kPanel) addPanelItem(item.picture, onPanel(item.home), 3);
}

void PuriMakingPart4::SoundPlay(int index) {
  if (index >= 0 && index < kItems) playSFX(kPanel[index].prompt);
}

void PuriMakingPart4::setPanel() {
  offerOnly(itemsDone);
  SoundPlay(itemsDone);
  // The plate carries the ingredients; the spoon comes without it.
  plate->setScale(0);
  if (itemsDone < kSpoon) plate->setScale(1);
}

// [SECTION] Touches -----------------------------------------------------------------------------

void PuriMakingPart4::touchBegan(Vec2 p) {
  if (selectedItem != -1) return;
  // The item on offer is the only one grown past half size; the plate under it counts too.
  const int i = itemAt(p, {.minScale = 0.5f}, {plate});
  if (i == -1) return;
  TapItem();
  selectedItem = i;
}

void PuriMakingPart4::touchMoved(Vec2 p) {
  if (selectedItem == -1) return;
  const int i = selectedItem;
  Sprite* item = panelItem(i);
  // The plate rides 100 above the finger (unseen under the spoon), the item on it 110.
  carry(plate, p, 100, 10);
  carry(item, p, 110, 10);

  if (i == kSpoon) {
    if (item->boundingBox().containsPoint(kStirPoint) && filling->opacity() == 0) stir();
  } else if (reaches(i, kBowlTarget)) {
    pourIntoBowl(i);
  }
}

void PuriMakingPart4::touchEnded(Vec2 /*p*/) { toolTouchEnd(); }

void PuriMakingPart4::toolTouchEnd() {
  // NOTE: this also clears the back key's guard on the background.
  background->stopAllActions();
  StopSFX();
  if (selectedItem == -1) return;

  HoldTouchOFF(0.5);
  plate->setLocalZOrder(1);
  Sprite* item = panelItem(selectedItem);
  item->setLocalZOrder(2);
  item->stopAllActions();
  sendHome(selectedItem);
  plate->runAction(MoveTo::create(0.2, plateHome()));
  selectedItem = -1;
}

// [SECTION] Pouring -----------------------------------------------------------------------------

void PuriMakingPart4::pourIntoBowl(int i) {
  Sprite* item = panelItem(i);
  plate->setLocalZOrder(1);
  item->setLocalZOrder(2);
  ++itemsDone;
  HoldTouchOFF(2);
  markUsed(i);

  // Held up over the bowl's rim, plate and ingredient tip over together.
  plate->setPosition(kPourAt);
  item->setPosition(kPourAt);
  playSound("Flouer.mp3");
  plate->runAction(RotateTo::create(0.5, -45));
  item->runAction(Sequence::create(
      RotateTo::create(0.5, -45), CallFunc::create([this, i] { pour(i); }), DelayTime::create(0.8),
      RotateTo::create(0.2, 0), CallFunc::create([this, i] { settle(i); })));
}

void PuriMakingPart4::pour(int i) {
  // The mashed potato slides off in one piece; the others fall as bits.
  ParticleSystem* const falling[] = {nullptr, onion, chana, coriander};
  if (falling[i]) falling[i]->resetSystem();
  panelItem(i)->runAction(ScaleTo::create(0.5, 0));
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
  Sprite* spoon = panelItem(kSpoon);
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
  markUsed(kSpoon);

  background->runAction(
      Sequence::create(DelayTime::create(3), CallFunc::create([this] { fillingDone(); })));
}

void PuriMakingPart4::fillingDone() {
  setParticle(this, {}, true);
  if (RefPtr<Scene> next = nextScene()) Director::instance()->replaceScene(next.get(), 1.0);
  toolTouchEnd();
  // The spoon is put away out of sight.
  panelItem(kSpoon)->setPosition({100000, 100000});
}

RefPtr<Scene> PuriMakingPart4::nextScene() {
  // The puris are filled and served next (pani puri is the only dish that comes here).
  return PuriMakingPart6::createScene();
}
