#include "steps/PuriMakingPart1.h"

#include <string>

#include "app/globals.h"
#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"

using namespace eng;

namespace {

const Vec2 kBowl{373, 233};
// An item is dropped as soon as its box touches this square, the mouth of the bowl.
const Rect kBowlMouth{372, 300, 50, 50};

struct PanelItem {
  const char* picture;
  // Where the ingredient is held while it tips over the bowl.
  Vec2 pourAt;
  const char* prompt;
};
const PanelItem kPanel[PuriMakingPart1::kItems] = {
    {"PP1_PanelItem1.png", {550, 457}, "Add Some Flour.mp3"},
    {"BV3_Salt.png", {500, 457}, "Add Some Salt.mp3"},
    {"PP1_PanelItem3.png", {550, 457}, "Add Some Water.mp3"},
    {"PP1_Mixer1.png", {}, "Stir It properly.mp3"},
};
// All four wait in one place on the right of the bowl; in portrait, where the window is only
// 768 wide and the counter runs far below the bowl, under the bowl.
Vec2 panelHome() { return lp(Vec2{766, 275}, Vec2{384, 30}); }

}  // namespace

PuriMakingPart1::PuriMakingPart1() : PourStep(Frame{.name = "PuriMakingPart1", .startDelay = 1}) {}

RefPtr<Scene> PuriMakingPart1::createScene() {
  return makeScene<PuriMakingPart1>("PuriMakingPart1");
}

void PuriMakingPart1::createAll() {
  dropTarget("bowl", kBowlMouth);
  // The steel bowl, its front wall drawn over whatever goes in.
  bowlBack = createSprite(this, "BV3_Bowl2_Part1.png", {100000, 100000}, 1);
  bowlFront = createSprite(this, "BV3_Bowl2_Part2.png", {100000, 100000}, 1);
  for (Sprite* part : {bowlBack, bowlFront}) {
    part->setScale(1.2f);
    part->setPosition(kBowl);
  }
  bowlFront->setLocalZOrder(4);
  bowlBack->setName("bowlBack");
  bowlFront->setName("bowlFront");

  // What the bowl will hold, unseen until poured; the dough comes last, over the rest.
  auto layer = [this](const char* picture, Vec2 at, const char* name) {
    Sprite* s = createSprite(this, picture, at, 2);
    s->setOpacity(0);
    s->setName(name);
    return s;
  };
  flourInBowl = layer("PP1_Flour.png", {371, 264}, "flourInBowl");
  saltInBowl = layer("BV3_SaltBowl.png", {378, 264}, "saltInBowl");
  waterInBowl = layer("PP1_BowlWater.png", {378, 264}, "waterInBowl");
  dough = layer("PP1_LotMix3.png", {378, 264}, "dough");

  for (const PanelItem& p : kPanel) panelItems.add(this, p.picture, panelHome(), 3);
  panelItems.item(0)->setScale(1);

  flourStream = emitter("sugar.plist", {390, 470});
  waterStream = emitter("BowlWaterParticle.plist", {380, 470});
  waterStream->setTotalParticles(500);
}

void PuriMakingPart1::setTouchRegister() {
  // The flour is asked for once, as touch comes on; the later prompts come as each item shows.
  playSFX(kPanel[0].prompt);
  PourStep::setTouchRegister();
}

void PuriMakingPart1::SoundPlay(int index) {
  if (index >= 0 && index < kItems) playSFX(kPanel[index].prompt);
}

// [SECTION] Touches -----------------------------------------------------------------------------

void PuriMakingPart1::touchBegan(Vec2 p) {
  // Only the item on offer shows, and it cannot be taken while it pulses or grows in.
  const int i = panelItems.itemAt(p, {.minScale = 0, .idleOnly = true, .lastWins = true});
  if (i == -1) return;
  TapItem();
  selectedItem = i;
  TapEffect(panelItems.item(i));
}

void PuriMakingPart1::touchMoved(Vec2 p) {
  if (selectedItem == -1) return;
  // Ingredients ride above the finger; the mixer as far below it, so the whisk leads.
  Panel::carry(panelItems.item(selectedItem), p, selectedItem == kMixer ? -kLift : kLift,
               kDragDepth);
  if (!panelItems.reaches(selectedItem, kBowlMouth)) return;
  if (selectedItem == kMixer) {
    stir();
  } else {
    pourIntoBowl(selectedItem);
  }
}

void PuriMakingPart1::toolTouchEnd() {
  if (selectedItem == -1) return;
  panelItems.item(selectedItem)->setLocalZOrder(3);
  panelItems.sendHome(selectedItem);
  selectedItem = -1;
}

// [SECTION] Pouring -----------------------------------------------------------------------------

void PuriMakingPart1::pourIntoBowl(int i) {
  Sprite* item = panelItems.item(i);
  HoldTouchOFF(2);
  panelItems.markUsed(i);
  item->setPosition(kPanel[i].pourAt);
  // Tipped to the left over the bowl (angles turn clockwise), poured for a second, set upright
  // and taken away to the right, where it stays.
  item->runAction(Sequence::create(RotateTo::create(0.2, -45),
                                   CallFunc::create([this, i] { pour(i); }), DelayTime::create(1),
                                   CallFunc::create([this, i] { afterPour(i); }),
                                   RotateTo::create(0.2, 0), MoveBy::create(1, {1000, 0})));
  // The longer hold replaces the first: touch comes back 3 s after the drop.
  HoldTouchOFF(3);
}

void PuriMakingPart1::pour(int i) {
  // The flour and the salt fall as grains, the water as a stream; the sound does not cut the
  // prompt.
  switch (i) {
    case 0:
      flourStream->resetSystem();
      flourStream->setPosition({450, 480});
      playSound("Flouer.mp3");
      break;
    case 1:
      flourStream->resetSystem();
      flourStream->setPosition({440, 490});
      playSound("Flouer.mp3");
      break;
    case 2:
      waterStream->resetSystem();
      waterStream->setPosition({420, 470});
      playSound("water pour.mp3");
      break;
    default:
      break;
  }
}

void PuriMakingPart1::afterPour(int i) {
  flourStream->stopSystem();
  waterStream->stopSystem();
  panelItems.item(i)->setLocalZOrder(3);
  Sprite* const inBowl[] = {flourInBowl, saltInBowl, waterInBowl};
  inBowl[i]->runAction(FadeIn::create(0.2));
  selectedItem = -1;
  ++itemsDone;
  // The next item comes on half a second later and says what it is once it has grown in.
  const int next = itemsDone;
  panelItems.offerAfter(next, 0.5, 0.2, [this, next] { SoundPlay(next); });
}

// [SECTION] Stirring and the end ----------------------------------------------------------------

void PuriMakingPart1::stir() {
  Sprite* mixer = panelItems.item(kMixer);
  mixer->setLocalZOrder(2);
  playSFX("Stir.mp3");
  panelItems.markUsed(kMixer);
  HoldTouchOFF(7);
  mixer->setPosition({450, 357});

  // The flour, salt and water give way to the dough as the mixer goes round.
  for (Sprite* layer : {waterInBowl, saltInBowl, flourInBowl}) layer->runAction(FadeOut::create(1));
  dough->runAction(Sequence::create(FadeIn::create(1), Animate::create({"PP1_LotMix3.png"}, 0.8)));

  auto round = Sequence::create(MoveTo::create(0.4, {300, 357}), MoveTo::create(0.4, {450, 357}),
                                MoveTo::create(0.4, {300, 327}), MoveTo::create(0.4, {450, 327}));
  // selectedItem stays on the mixer until the end.
  mixer->runAction(Sequence::create(Repeat::create(round, 3), MoveBy::create(0.2, {1000, 0}),
                                    DelayTime::create(0.5),
                                    CallFunc::create([this] { mixingDone(); })));
}

void PuriMakingPart1::mixingDone() {
  selectedItem = -1;
  logDebug("view done");
  logDebug("whichlevel %d", whichLevel);
  moveOn();
  // The burst rains down over the fade (or over the scene, where it stays).
  setParticle(this, {}, true);
}
