#include "steps/SamosaV2.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"

using namespace eng;

namespace {

const Vec2 kPanCentre{292, 251};
// An ingredient pours as soon as it touches this square over the pan.
const Rect kPanTarget{257, 274, 50, 50};
// The spoon stirs once it covers the middle of the pan, where the filling appears.
const Vec2 kStirPoint{293, 258};
// Plate and bowl are held here, over the pan's rim, to tip.
const Vec2 kPourAt{348, 470};

// The plate and the small bowl rest on the right. A portrait window is only 768 wide and its
// counter runs far below the pan: there the plate and the bowl rest on the counter under the pan,
// at the window's centre, with what lies in them; the spoon, on its own, comes in by 19.
const Vec2 kPlateIn{-354, -200}, kBowlIn{-342, -200}, kSpoonIn{-19, 0};
Vec2 plateHome() { return lp(Vec2{738, 211}, Vec2{738, 211} + kPlateIn); }
Vec2 bowlHome() { return lp(Vec2{726, 257}, Vec2{726, 257} + kBowlIn); }

struct PanelItem {
  const char* picture;
  Vec2 home;           // in landscape
  Vec2 portraitShift;  // in portrait: with the plate, the bowl or on its own
  float bowlScale;     // the small bowl's scale under it, 0 when it comes without
  float lift;          // how far above the finger it rides
  const char* prompt;
};
const PanelItem kPanel[SamosaV2::kSteps] = {
    {"BV2_PanelItem1.png", {737, 218}, kPlateIn, 0, 110, "Potato In Bowl.mp3"},
    {"Samose_PanelItem1.png", {737, 218}, kPlateIn, 0, 110, "Add The Peas.mp3"},
    {"BV1_CuttedFruit2.png", {737, 218}, kPlateIn, 0, 110, "Add the Chilli Into the bowl.mp3"},
    {"BV1_CuttedFruit1.png", {737, 218}, kPlateIn, 0, 110, "Add The Onion into the bowl.mp3"},
    {"BV1_CuttedFruit4.png", {737, 218}, kPlateIn, 0, 110, "Add The Coriander into the bowl.mp3"},
    {"Samosa_panelItem2.png", {724, 298}, kBowlIn, 0.8f, 150, "Add Some Ginger Paste.mp3"},
    {"Samosa_PanelItem3.png", {727, 292}, kBowlIn, 0.8f, 135, "Add Some Spices Masala.mp3"},
    {"CV2_PanRedMasala.png", {727, 302}, kBowlIn, 1, 145, "Add Red Chilli Powder.mp3"},
    {"Samosa_PanelItem4.png", {727, 298}, kBowlIn, 1, 145, "Add Some Flavoured Masala.mp3"},
    // The spoon sits right under the finger.
    {"BV2_Spoon.png", {727, 278}, kSpoonIn, 0, 0, "Stir It properly.mp3"},
};

// What lands in the pan, by step.
struct InPan {
  const char* picture;
  Vec2 position;
};
const InPan kInPan[9] = {
    {"BV2_PanelItem1.png", {339, 291}},    {"Samose_PanelItem1.png", {260, 230}},
    {"BV1_CuttedFruit2.png", {196, 283}},  {"BV1_CuttedFruit1.png", {322, 234}},
    {"BV1_CuttedFruit4.png", {234, 241}},  {"Samosa_panelItem2.png", {339, 291}},
    {"Samosa_PanelItem3.png", {198, 281}}, {"CV2_PanRedMasala.png", {343, 240}},
    {"Samosa_PanelItem4.png", {270, 302}},
};
// The onion and the coriander stay in sight through the stirring, under the filling.
constexpr int kOnion = 3, kCoriander = 4;

const MixingStep::Mixing kMixing{
    .target = kPanTarget,
    .stirPoint = kStirPoint,
    .spoon = SamosaV2::kSpoonStep,
    .plateHome = plateHome,
    .bowlHome = bowlHome,
    .carriedOnPlate = {{MixingStep::kPlate, 10}, {MixingStep::kItem, 10}},
    .carriedInBowl = {{MixingStep::kBowlBack, 10},
                      {MixingStep::kBowlFront, 12},
                      {MixingStep::kItem, 11}},
    .atRest = {{MixingStep::kBowlBack, 1},
               {MixingStep::kBowlFront, 3},
               {MixingStep::kPlate, 1},
               {MixingStep::kItem, 2}},
};

}  // namespace

SamosaV2::SamosaV2() : MixingStep(Frame{.name = "SamosaV2", .startDelay = 2}, kMixing) {}

RefPtr<Scene> SamosaV2::createScene() { return makeScene<SamosaV2>("SamosaV2"); }

void SamosaV2::createAll() {
  dropTarget("pan", kPanTarget);
  dropTarget("stir", {kStirPoint.x, kStirPoint.y, 0, 0});
  pan = createSprite(this, "BV3_RedPan1.png", kPanCentre, 1, 1.2f, 1.2f);
  pan->setName("pan");
  bowlBack = createSprite(this, "BV3_Bowl2_Part1.png", bowlHome(), 1);
  bowlBack->setName("bowlBack");
  // The bowl's front wall goes over the ingredient in it.
  bowlFront = createSprite(this, "BV3_Bowl2_Part2.png", bowlHome(), 3);
  bowlFront->setName("bowlFront");
  plate = createSprite(this, "BV1_plate.png", plateHome(), 1);
  plate->setName("plate");

  for (int s = 0; s < 9; ++s) {
    inPan[s] = createSprite(this, kInPan[s].picture, kInPan[s].position, 2, 0, 0);
    inPan[s]->setName("inPan" + std::to_string(s));
  }
  // The filling waits unseen in the middle of the pan, over the heaps, until it is stirred.
  filling = createSprite(this, "Samosa_MixtureUse.png", kStirPoint, 2);
  filling->setName("filling");
  filling->setOpacity(0);
}

void SamosaV2::createPanel() {
  for (const PanelItem& item : kPanel) {
    panelItems.add(this, item.picture, lp(item.home, item.home + item.portraitShift), 3);
  }

  // Every pour has its falling bits, ready and idle over the pan.
  // The powders spread wide and low.
  auto widen = [](ParticleSystem* s) { s->setScale(1.4f, 0.8f); };
  onion = emitter("onion.plist", {251, 400});
  greenChilli = emitter("GreenChilli.plist", {251, 400});
  coriander = emitter("Coriander.plist", {251, 400});
  chilli = emitter("chilli.plist", {251, 400});
  potato = emitter("potato.plist", {251, 400});
  ginger = emitter("Ginger.plist", {241, 440});
  corianderPowder = emitter("CorrienderPowder.plist", {241, 440});
  widen(corianderPowder);
  redChilli = emitter("Redchilli.plist", {241, 440});
  widen(redChilli);
}

void SamosaV2::intro() {
  // The first prompt plays at once, while touches are still off.
  setPanel();
}

void SamosaV2::SoundPlay(int step) {
  if (step >= 0 && step < kSteps) playSFX(kPanel[step].prompt);
}

void SamosaV2::setPanel() {
  const int s = itemsDone;
  panelItems.offerOnly(s);
  // Every item sits between the bowl's walls.
  for (const RefPtr<Sprite>& item : panelItems) item->setLocalZOrder(2);
  bowlBack->setLocalZOrder(1);
  bowlFront->setLocalZOrder(3);
  plate->setLocalZOrder(1);
  for (Sprite* c : {bowlBack, bowlFront, plate}) c->setScale(0);
  SoundPlay(s);

  if (onPlate(s)) {
    plate->setScale(1);
  } else if (inBowl(s)) {
    bowlBack->setScale(kPanel[s].bowlScale);
    bowlFront->setScale(kPanel[s].bowlScale);
  }
}

// [SECTION] Touches -----------------------------------------------------------------------------

float SamosaV2::lift(int s) const { return kPanel[s].lift; }

bool SamosaV2::canStir() const { return filling->opacity() != 255; }

// [SECTION] Pouring -----------------------------------------------------------------------------

void SamosaV2::pourIn(int s) {
  Sprite* item = panelItems.item(s);
  ++itemsDone;
  logDebug("Tooldne%d", itemsDone);
  HoldTouchOFF(2);
  panelItems.markUsed(s);

  // Held up over the pan's rim with its container, ready to tip.
  if (onPlate(s)) {
    plate->setPosition(kPourAt);
    item->setPosition(kPourAt);
  } else {
    bowlBack->setPosition(kPourAt);
    bowlFront->setPosition(kPourAt);
    item->setPosition(s == 5 ? Vec2{328, 480} : Vec2{325, 490});
  }
  playSound("Flouer.mp3");

  if (onPlate(s)) {
    plate->runAction(RotateTo::create(0.5, -45));
  } else {
    bowlBack->runAction(RotateTo::create(0.5, -45));
    bowlFront->runAction(RotateTo::create(0.5, -45));
  }
  tipOver(s);
}

void SamosaV2::pour(int s) {
  // What falls, by step: potato, peas, chilli, onion, coriander, ginger, spices, chilli powder,
  // flavoured masala.
  ParticleSystem* const falling[] = {potato, chilli,    greenChilli,     onion,    coriander,
                                     ginger, redChilli, corianderPowder, redChilli};
  falling[s]->resetSystem();
  panelItems.item(s)->runAction(ScaleTo::create(0.5, 0));
  // The onion and the ginger paste show in the pan as they fall.
  if (s == 3 || s == 5) inPan[s]->runAction(ScaleTo::create(0.5, 1));
}

void SamosaV2::settle(int s) {
  // Every stream ends with its pour (the onion too, or it would rain on the filling); what is
  // in the air falls out.
  for (ParticleSystem* p :
       {chilli, potato, corianderPowder, redChilli, greenChilli, coriander, ginger, onion}) {
    p->stopSystem();
  }
  setParticle(this, kPanCentre, false);

  if (onPlate(s)) {
    plate->setRotation(0);
    plate->runAction(MoveTo::create(0.2, plateHome()));
  } else {
    for (Sprite* part : {bowlBack, bowlFront}) {
      part->setRotation(0);
      part->runAction(MoveTo::create(0.2, bowlHome()));
    }
  }
  if (s != kOnion) inPan[s]->runAction(ScaleTo::create(0.2, 1));

  selectedItem = -1;
  toolTouchEnd();
  scheduleOnce([this](float) { setPanel(); }, 0.3f, "setPanel");
}

// [SECTION] Stirring and the end ----------------------------------------------------------------

void SamosaV2::stir() {
  Sprite* spoon = panelItems.item(kSpoonStep);
  spoon->setLocalZOrder(2);
  HoldTouchOFF(4);
  // The spoon stirs from wherever the finger brought it.
  auto round = Sequence::create(MoveTo::create(0.2, {254, 330}), MoveTo::create(0.2, {364, 330}),
                                MoveTo::create(0.2, {254, 280}), MoveTo::create(0.2, {364, 280}));
  spoon->runAction(Repeat::create(round, 3));

  playSFX("Stir.mp3");
  for (int s = 0; s < 9; ++s) {
    if (s != kOnion && s != kCoriander) inPan[s]->runAction(FadeOut::create(3));
  }
  filling->runAction(FadeIn::create(3));
  panelItems.markUsed(kSpoonStep);

  background->runAction(
      Sequence::create(DelayTime::create(3), CallFunc::create([this] { fillingDone(); })));
}

void SamosaV2::fillingDone() {
  setParticle(this, {}, true);
  toolTouchEnd();
  // The spoon is put away out of sight.
  Sprite* spoon = panelItems.item(kSpoonStep);
  spoon->stopAllActions();
  spoon->setPosition({100000, 100000});
  // The samosa is shaped next.
  moveOn();
}
