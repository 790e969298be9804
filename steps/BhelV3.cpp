#include "steps/BhelV3.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"

using namespace eng;

namespace {

// Where the containers rest on the panel. A portrait window is only 768 wide and its counter
// runs far below the pan: there the plate and the bowl rest on the counter under the pan, at the
// window's centre, with what they carry; the spoon comes in as far as it must to show whole.
const Vec2 kPlateIn{-354, -200}, kBowlIn{-342, -200}, kSpoonIn{-19, 0};
Vec2 plateHome() { return lp(Vec2{738, 211}, Vec2{738, 211} + kPlateIn); }
Vec2 bowlHome() { return lp(Vec2{726, 257}, Vec2{726, 257} + kBowlIn); }
const Vec2 kPanCentre{262, 251};
// An ingredient pours as soon as it touches this square over the pan.
const Rect kPanTarget{257, 274, 50, 50};
// The spoon stirs once it covers the middle of the pan, where the finished bhel appears.
const Vec2 kStirPoint{263, 258};

struct PanelItem {
  const char* picture;
  Vec2 home;
};
const PanelItem kPanel[BhelV3::kSteps] = {
    {"BV3_BowlRice.png", {727, 288}},     {"BV1_CuttedFruit1.png", {737, 218}},
    {"BV1_CuttedFruit2.png", {737, 218}}, {"BV2_PanelItem1.png", {737, 218}},
    {"BV1_CuttedFruit4.png", {737, 218}}, {"BV1_CuttedFruit5.png", {737, 218}},
    {"BV3_sev.png", {727, 298}},          {"BV2_PanelItem2.png", {727, 298}},
    {"BV3_Greenchatni.png", {727, 298}},  {"BV3_redchatni.png", {727, 298}},
    {"BV3_Salt.png", {727, 288}},         {"BV2_Spoon.png", {727, 288}},
};

// What lands in the pan, in the order the heaps are laid in it, with the step that brings each.
struct InPan {
  int step;
  const char* picture;
  Vec2 position;
};
const InPan kInPan[] = {
    {0, "BV3_BowlRice.png", {262, 264}},     {1, "BV1_CuttedFruit1.png", {260, 250}},
    {2, "BV1_CuttedFruit2.png", {196, 283}}, {3, "BV2_PanelItem1.png", {339, 291}},
    {4, "BV1_CuttedFruit4.png", {264, 291}}, {5, "BV1_CuttedFruit5.png", {312, 271}},
    {6, "BV3_sev.png", {198, 241}},          {8, "BV3_Greenchatni.png", {343, 270}},
    {9, "BV3_redchatni.png", {270, 302}},    {7, "BV2_PanelItem2.png", {335, 245}},
    {10, "BV3_SaltBowl.png", {270, 270}},
};

const char* const kPrompts[BhelV3::kSteps] = {
    "Add The Puffed Rice to Pan.mp3",
    "Add The Onion into the bowl.mp3",
    "Add the Chilli Into the bowl.mp3",
    "Potato In Bowl.mp3",
    "Add The Coriander into the bowl.mp3",
    "Add The Tomato into the bowl.mp3",
    "Add The Sev Into The bowl.mp3",
    "place The chickpea into Bowl.mp3",
    "Add The Green Chutney.mp3",
    "Add The Red Chutney.mp3",
    "Add Some Salt.mp3",
    "Stir It properly.mp3",
};

const MixingStep::Mixing kMixing{
    .target = kPanTarget,
    .stirPoint = kStirPoint,
    .spoon = BhelV3::kSpoonStep,
    .plateHome = plateHome,
    .bowlHome = bowlHome,
    .carriedOnPlate = {{MixingStep::kPlate, 10}, {MixingStep::kItem, 10}},
    .carriedInBowl = {{MixingStep::kBowlBack, 9},
                      {MixingStep::kBowlFront, 11},
                      {MixingStep::kItem, 10}},
    .atRest = {{MixingStep::kPlate, 2},
               {MixingStep::kBowlBack, 1},
               {MixingStep::kItem, 3},
               {MixingStep::kBowlFront, 4}},
};

}  // namespace

BhelV3::BhelV3() : MixingStep(Frame{.name = "BhelV3", .startDelay = 2}, kMixing) {}

RefPtr<Scene> BhelV3::createScene() { return makeScene<BhelV3>("BhelV3"); }

void BhelV3::createAll() {
  dropTarget("pan", kPanTarget);
  dropTarget("stir", {kStirPoint.x, kStirPoint.y, 0, 0});
  pan = createSprite(this, "BV3_RedPan1.png", kPanCentre, 1, 1.2f, 1.2f);
  pan->setName("pan");
  bowlBack = createSprite(this, "BV3_Bowl1_Part1.png", bowlHome(), 1);
  bowlBack->setName("bowlBack");
  // The bowl's front wall goes over the ingredient in it.
  bowlFront = createSprite(this, "BV3_Bowl1_Part2.png", bowlHome(), 4);
  bowlFront->setName("bowlFront");
  plate = createSprite(this, "BV1_plate.png", plateHome(), 2);
  plate->setName("plate");

  for (const InPan& heap : kInPan) {
    Sprite* s = createSprite(this, heap.picture, heap.position, 2, 0, 0);
    s->setName("inPan" + std::to_string(heap.step));
    inPan[heap.step] = s;
  }
  // The finished bhel waits unseen in the middle of the pan until it is stirred.
  mixedBhel = createSprite(this, "BV3_PanBhel.png", kStirPoint, 2);
  mixedBhel->setName("bhel");
  mixedBhel->setOpacity(0);
}

void BhelV3::createPanel() {
  for (int step = 0; step < kSteps; ++step) {
    // On the plate (1-5), in the bowl (0, 6-9), the salt shaker on its own, the spoon.
    const Vec2 in = onPlate(step)  ? kPlateIn
                    : inBowl(step) ? kBowlIn
                    : step == 11   ? kSpoonIn
                                   : Vec2{0, 0};
    const Vec2 home = kPanel[step].home;
    panelItems.add(this, kPanel[step].picture, lp(home, home + in), 3);
  }

  // Every pour has its falling bits, ready and idle over the pan.
  // The powders spread wide and low.
  auto widen = [](ParticleSystem* s) { s->setScale(1.4f, 0.8f); };
  asafetida = emitter("Asafetida.plist", {231, 400});
  asafetida->setTotalParticles(200);
  widen(asafetida);
  onion = emitter("onion.plist", {251, 400});
  coriander = emitter("Coriander.plist", {251, 400});
  greenChilli = emitter("GreenChilli.plist", {251, 400});
  potato = emitter("potato.plist", {251, 400});
  tomato = emitter("tomato.plist", {251, 400});
  chana = emitter("Chana.plist", {211, 400});
  corianderPowder = emitter("CorrienderPowder.plist", {231, 440});
  widen(corianderPowder);
  redChilli = emitter("Redchilli.plist", {231, 440});
  widen(redChilli);
  sugar = emitter("sugar.plist", {341, 420});
}

void BhelV3::intro() {
  // The first prompt plays at once, while touches are still off.
  setPanel();
}

void BhelV3::SoundPlay(int step) {
  if (step >= 0 && step < kSteps) playSFX(kPrompts[step]);
}

void BhelV3::setPanel() {
  const int s = itemsDone;
  panelItems.offerOnly(s, s == 0 ? 0.8f : 1.0f);
  for (Sprite* c : {bowlBack, bowlFront, plate}) c->setScale(0);
  SoundPlay(s);

  if (onPlate(s)) {
    plate->setScale(1);
  } else if (inBowl(s)) {
    bowlBack->setScale(1);
    bowlFront->setScale(1);
    // From the sev on, the steel bowl (its pictures stay for the later steps).
    if (s == 6) {
      bowlBack->runAction(Animate::create({"BV3_Bowl2_Part1.png"}, 0.1));
      bowlFront->runAction(Animate::create({"BV3_Bowl2_Part2.png"}, 0.1));
    }
  }
}

// [SECTION] Touches -----------------------------------------------------------------------------

float BhelV3::lift(int s) const {
  if (onPlate(s)) return 110;
  return s == 6 || s == 7 ? 140 : 130;
}

bool BhelV3::canStir() const { return mixedBhel->opacity() != 255; }

// [SECTION] Pouring -----------------------------------------------------------------------------

void BhelV3::pourIn(int s) {
  Sprite* item = panelItems.item(s);
  ++itemsDone;
  logDebug("Tooldne%d", itemsDone);
  HoldTouchOFF(2);
  panelItems.markUsed(s);

  // Held up over the pan's rim, ready to tip; the salt is shaken upside down on its own.
  float angle = 45;
  if (onPlate(s)) {
    plate->setPosition({348, 470});
    item->setPosition({348, 470});
  } else if (s == 10) {
    item->setPosition({348, 500});
    angle = 180;
  } else {
    bowlBack->setPosition({348, 470});
    bowlFront->setPosition({348, 470});
    item->setPosition({338, 490});
  }
  playSound("Flouer.mp3");

  if (onPlate(s)) {
    plate->runAction(RotateTo::create(0.5, -45));
  } else if (inBowl(s)) {
    bowlBack->runAction(RotateTo::create(0.5, -45));
    bowlFront->runAction(RotateTo::create(0.5, -45));
  }
  tipOver(s, angle);
}

void BhelV3::pour(int s) {
  // What falls, by step: the rice, onion, chilli, potato, coriander, tomato, sev, chickpeas,
  // green chutney, red chutney, salt.
  ParticleSystem* const falling[] = {asafetida,       onion,     greenChilli, potato,
                                     coriander,       tomato,    asafetida,   chana,
                                     corianderPowder, redChilli, sugar};
  // The sev falls from a little further left and higher; the rice later keeps that place.
  if (s == 6) asafetida->setPosition({211, 440});
  falling[s]->resetSystem();

  Sprite* item = panelItems.item(s);
  // The salt shaker stays in the hand while it shakes; everything else empties out.
  item->runAction(ScaleTo::create(0.5, s == 10 ? 1.0f : 0.0f));
  if (s == 0) inPan[0]->runAction(ScaleTo::create(0.5, 1));
  if (s == 10) playSound("Salt.mp3");
}

void BhelV3::settle(int s) {
  Appreciation();
  // Every stream ends with its pour (the tomato and the salt too, or they would rain on the
  // finished bhel); what is in the air falls out.
  for (ParticleSystem* p : {asafetida, onion, potato, corianderPowder, redChilli, chana, coriander,
                            greenChilli, tomato, sugar}) {
    p->stopSystem();
  }
  setParticle(this, kPanCentre, false);

  if (inBowl(s)) {
    for (Sprite* part : {bowlBack, bowlFront}) {
      part->setRotation(0);
      part->runAction(MoveTo::create(0.2, bowlHome()));
    }
    bowlBack->setLocalZOrder(1);
    bowlFront->setLocalZOrder(4);
  } else if (onPlate(s)) {
    plate->setRotation(0);
    plate->setLocalZOrder(2);
    plate->runAction(MoveTo::create(0.2, plateHome()));
  }

  if (s >= 1 && s <= 9) inPan[s]->runAction(ScaleTo::create(0.2, 1));
  if (s == 10) {
    panelItems.item(10)->runAction(MoveBy::create(0.2, {1000, 0}));
    inPan[10]->runAction(ScaleTo::create(0.2, 1));
  }

  selectedItem = -1;
  // NOTE: this also cuts the praise that started above, in the same moment.
  toolTouchEnd();
  scheduleOnce([this](float) { setPanel(); }, 0.3f, "setPanel");
}

// [SECTION] Stirring and the end ----------------------------------------------------------------

void BhelV3::stir() {
  Sprite* spoon = panelItems.item(kSpoonStep);
  HoldTouchOFF(4);
  spoon->stopAllActions();
  spoon->setLocalZOrder(2);
  spoon->setPosition({324, 330});

  auto round = Sequence::create(MoveTo::create(0.3, {254, 330}), MoveTo::create(0.3, {394, 330}),
                                MoveTo::create(0.3, {254, 280}), MoveTo::create(0.3, {394, 280}));
  spoon->runAction(Repeat::create(round, 3));

  playSFX("Stir.mp3");
  for (Sprite* heap : inPan) heap->runAction(FadeOut::create(3));
  mixedBhel->runAction(FadeIn::create(3));
  panelItems.markUsed(kSpoonStep);

  background->runAction(
      Sequence::create(DelayTime::create(3), CallFunc::create([this] { mixingDone(); })));
}

void BhelV3::mixingDone() {
  setParticle(this, {}, true);
  toolTouchEnd();
  moveOn();
}
