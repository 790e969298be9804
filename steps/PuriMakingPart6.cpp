#include "steps/PuriMakingPart6.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"

using namespace eng;

namespace {

const Vec2 kPlateAt{242, 253};
const Vec2 kPuriPlace[PuriMakingPart6::kPuris] = {
    {178, 255}, {220, 271}, {260, 271}, {304, 263}, {242, 240}};
// The spoon's first sprinkle of sev stops a little closer to its puri than the others.
const Vec2 kFirstSevOffset{30, 50};
const Vec2 kSevOffset{50, 50};
// One drag of the sev-laden spoon onto this square over the plate starts the sev run.
const Rect kSevTarget{255, 269, 50, 50};
const Vec2 kArrowStart{263, 153};
const Vec2 kOffScreen{100000, 100000};
constexpr int kDippedGreen = 2;
// The dip counter once the last green dip is done: no puri is picked any more.
constexpr int kServed = 10;

// The bowl stands on the right. In portrait it comes in by 43 so that all of it is on screen
// (its rim would reach x 811 of 768); what belongs to it (its contents, the dip square, the
// point a puri hops to, the arrow's end) comes with it.
float bowlShift() { return lp(0.0f, -43.0f); }
Vec2 bowlAt() { return {711 + bowlShift(), 240}; }
Vec2 contentAt() { return {712 + bowlShift(), 281}; }
Rect dipTarget() { return {714 + bowlShift(), 288, 50, 50}; }
Vec2 dipPoint() { return {715 + bowlShift(), 294}; }
Vec2 arrowEnd() { return {712 + bowlShift(), 163}; }
// The spoon stands in the bowl; in portrait it comes in by 69, its right edge on the screen's.
Vec2 spoonHome() { return lp(Vec2{777, 352}, Vec2{708, 352}); }

// What the bowl holds for each sub-step, and the size it is shown at.
const char* const kContents[] = {"PP5_PanelItem2.png", "BV3_sev.png", "Puri_Redchatni.png",
                                 "Puri_GreenPani.png"};
float shownScale(int step) {
  if (step == PuriMakingPart6::kMasala) return 0.5f;
  return step == PuriMakingPart6::kGreenPani ? 0.8f : 1.0f;
}

const char* const kPrompts[] = {
    "Fill The Puri Masala into Puri.mp3",
    "Add Some Sev To Puri.mp3",
    "Take The Puri To Red Chutney.mp3",
    "Take The Puri To Green Chutney.mp3",
};

}  // namespace

PuriMakingPart6::PuriMakingPart6() : StepScene(Frame{.name = "PuriMakingPart6", .startDelay = 2}) {}

RefPtr<Scene> PuriMakingPart6::createScene() {
  return makeScene<PuriMakingPart6>("PuriMakingPart6");
}

void PuriMakingPart6::createAll() {
  dropTarget("sev", kSevTarget);
  dropTarget("dip", dipTarget());
  plate = createSprite(this, "BV1_plate.png", kPlateAt, 1);
  plate->setName("plate");

  for (int i = 0; i < kPuris; ++i) {
    const std::string n = std::to_string(i);
    puriPlace[i] = kPuriPlace[i];
    Sprite* puri = createSprite(this, "PP3_Puri3.png", puriPlace[i], i + 1);
    puri->setName("puri" + n);
    puris.pushBack(puri);
    // The toppings sit in the puri's open top, unseen until they are put in.
    const Size s = puri->contentSize();
    const Vec2 top{s.width / 2, s.height / 2 + 10};
    auto topping = [&](const char* picture, int depth, const std::string& name) {
      Sprite* t = createSprite(puri, picture, top, depth);
      t->setName(name + n);
      t->setOpacity(0);
      return t;
    };
    masala.pushBack(topping("PP6_PuriMasala.png", 4, "masala"));
    chutney.pushBack(topping("PP6_puri_chatni.png", 5, "chutney"));
    sev.pushBack(topping("BV3_sevUse.png", 4, "sev"));
  }

  arrow = createSprite(this, "next.png", kOffScreen, 10);
  arrow->setName("arrow");
  arrow->setRotation(-90);

  // The contents sit between the bowl's back and its front wall.
  bowlBack = createSprite(this, "BV3_Bowl2_Part1.png", bowlAt(), 1);
  bowlBack->setName("bowlBack");
  bowlFront = createSprite(this, "BV3_Bowl2_Part2.png", bowlAt(), 3);
  bowlFront->setName("bowlFront");
  for (int i = 0; i < 4; ++i) {
    Sprite* content = createSprite(this, kContents[i], contentAt(), 2);
    content->setName("content" + std::to_string(i));
    panelItems.hold(content, contentAt());
  }

  spoon = createSprite(this, "BV2_Spoon.png", spoonHome(), 2, 0, 0);
  spoon->setName("spoon");
  spoonLoad = createSprite(spoon, "PP6_PuriMasala.png", {76, 44}, 2, 1.5f, 1.5f);
  spoonLoad->setName("spoonLoad");
  spoonLoad->setOpacity(0);
}

void PuriMakingPart6::intro() {
  // The masala and the spoon come out and the first prompt plays at once, while touches are off.
  setPanel();
}

void PuriMakingPart6::SoundPlay(int step) {
  if (step >= kMasala && step <= kGreenPani) playSFX(kPrompts[step]);
}

void PuriMakingPart6::setPanel() {
  panelItems.hideAll();
  spoon->setScale(0);
  SoundPlay(itemsDone);

  Sprite* shown = panelItems.at(static_cast<size_t>(itemsDone));
  shown->runAction(ScaleTo::create(0.2, shownScale(itemsDone)));
  if (itemsDone == kMasala) spoon->runAction(ScaleTo::create(0.2, 1.0f));
  if (itemsDone == kRedChutney) {
    // From under the plate to under the bowl, again and again while the puris are dipped.
    arrow->runAction(RepeatForever::create(
        Sequence::create(Place::create(kArrowStart), MoveTo::create(2.0, arrowEnd()))));
  }
  if (itemsDone == kSev) {
    spoon->stopAllActions();
    spoon->runAction(ScaleTo::create(0.2, 1.0f));
    spoonLoad->stopAllActions();
  }
}

// [SECTION] Touches -----------------------------------------------------------------------------

void PuriMakingPart6::touchBegan(Vec2 p) {
  if (!onSettingsRow(p) && spoon->scaleX() > 0 && spoon->boundingBox().containsPoint(p)) {
    TapItem();
    spoonHeld = true;
    spoonLoad->stopAllActions();
    spoonLoad->setOpacity(255);
  }
  // The content in the bowl counts as touched on the plate too; it never moves, but the touch's
  // end then holds touch off a moment.
  const int i = panelItems.itemAt(p, {.lastWins = true, .hiddenHolder = true}, {plate});
  if (i != -1) {
    TapItem();
    selectedItem = i;
  }
  // Puris are picked only for dipping; where two overlap, the one drawn on top wins.
  for (size_t i = 0; i < puris.size(); ++i) {
    Sprite* puri = puris.at(i);
    if (puri->boundingBox().containsPoint(p) && puri->numberOfRunningActions() == 0 &&
        puri->scaleX() > 0 && itemsDone > kSev && dipCount != kServed &&
        puri->tag() != kDippedGreen) {
      TapItem();
      selectedPuri = static_cast<int>(i);
    }
  }
}

void PuriMakingPart6::touchMoved(Vec2 /*p*/) {
  if (spoonHeld) moveSpoon();
  if (selectedPuri != -1) movePuri();
}

bool PuriMakingPart6::onSettingsRow(Vec2 p) const {
  for (const Sprite* button : {menuButton, videoButton, cameraButton}) {
    if (button && button->boundingBox().containsPoint(p)) return true;
  }
  return nextButton && nextButton->scale() > 0 && nextButton->boundingBox().containsPoint(p);
}

// [SECTION] The spoon: masala, then sev ---------------------------------------------------------

void PuriMakingPart6::moveSpoon() {
  spoon->setPosition(touchPoint.x, touchPoint.y + kLift);
  spoon->setLocalZOrder(kDragDepth);
  for (int i = 0; i < kPuris; ++i) {
    const auto k = static_cast<size_t>(i);
    if (spoon->boundingBox().containsPoint(puris.at(k)->position()) &&
        masala.at(k)->opacity() == 0 && itemsDone == kMasala) {
      fillMasala(i);
      return;
    }
    // Only the first puri can still be without sev when the run has not started.
    if (spoon->boundingBox().intersectsRect(kSevTarget) && sev.at(k)->opacity() == 0 &&
        itemsDone == kSev) {
      startSev();
      return;
    }
  }
}

void PuriMakingPart6::fillMasala(int i) {
  masala.at(static_cast<size_t>(i))->setOpacity(255);
  setParticle(this, puris.at(static_cast<size_t>(i))->position(), false);
  if (++fillCount == kPuris) {
    fillCount = 0;
    itemsDone = kSev;
    setPanel();
    spoonLoad->setScale(1.0f);
    spoonLoad->setPicture("BV3_sevUse.png");
  }
  // Every fill ends the drag: the spoon goes back to the bowl for the next one.
  // NOTE: this also cuts the sev prompt that setPanel just started; the praise plays instead.
  toolTouchEnd();
  Appreciation();
}

void PuriMakingPart6::startSev() {
  HoldTouchOFF(5);
  spoonHeld = false;
  sprinkleSev(kFirstSevOffset);
  schedule([this](float dt) { ShowSev(dt); }, 1.0f, "ShowSev");
}

void PuriMakingPart6::ShowSev(float /*dt*/) {
  if (sevCount < kPuris) {
    sprinkleSev(kSevOffset);
    return;
  }
  setParticle(this, plate->position(), false);
  unschedule("ShowSev");
  itemsDone = kRedChutney;
  setPanel();
  // The first red dip brings it to 0, the fifth to 4.
  dipCount = -1;
}

void PuriMakingPart6::sprinkleSev(Vec2 offset) {
  spoon->runAction(
      Sequence::create(MoveTo::create(0.5, puriPlace[sevCount] + offset), CallFunc::create([this] {
                         if (sevCount >= kPuris) return;
                         sev.at(static_cast<size_t>(sevCount))->setOpacity(255);
                         ++sevCount;
                       })));
}

// [SECTION] Dipping -----------------------------------------------------------------------------

void PuriMakingPart6::movePuri() {
  const auto k = static_cast<size_t>(selectedPuri);
  Sprite* puri = puris.at(k);
  puri->setLocalZOrder(kDragDepth);
  puri->setPosition(touchPoint.x, touchPoint.y + kLift);
  const bool overBowl = puri->boundingBox().intersectsRect(dipTarget());
  if (itemsDone == kRedChutney) {
    if (overBowl && chutney.at(k)->opacity() == 0) dip(selectedPuri, false);
  } else if (itemsDone == kGreenPani) {
    if (overBowl && puri->tag() != kDippedGreen) {
      puri->setTag(kDippedGreen);
      dip(selectedPuri, true);
    }
  }
}

void PuriMakingPart6::dip(int i, bool green) {
  ++dipCount;
  HoldTouchOFF(2);
  // It hops into the bowl, goes under, comes up dipped and goes back to its place.
  puris.at(static_cast<size_t>(i))
      ->runAction(Sequence::create(JumpTo::create(0.5, dipPoint(), 100, 1),
                                   ScaleTo::create(0.2, 0.0f), DelayTime::create(0.2),
                                   CallFunc::create([this, i, green] {
                                     if (green) {
                                       greenDipped(i);
                                     } else {
                                       redDipped(i);
                                     }
                                   }),
                                   ScaleTo::create(0.2, 1.0f), MoveTo::create(0.5, puriPlace[i]),
                                   CallFunc::create([this, i, green] { dipDone(i, green); })));
}

void PuriMakingPart6::redDipped(int i) {
  Appreciation();
  chutney.at(static_cast<size_t>(i))->setOpacity(255);
}

void PuriMakingPart6::greenDipped(int i) {
  const auto k = static_cast<size_t>(i);
  // Full of pani, the toppings are inside it now.
  for (Sprite* t : {masala.at(k), sev.at(k), chutney.at(k)}) t->setOpacity(0);
  puris.at(k)->setPicture("PP6_PuriReady.png");
  Appreciation();
}

void PuriMakingPart6::dipDone(int i, bool green) {
  setParticle(this, puriPlace[i], false);
  selectedPuri = -1;
  resetPuriDepths();
  if (!green && dipCount == 4) {
    // All five are red: now the green pani.
    dipCount = 0;
    itemsDone = kGreenPani;
    setPanel();
  } else if (green && dipCount == kPuris) {
    servingDone();
  }
}

void PuriMakingPart6::servingDone() {
  dipCount = kServed;
  arrow->stopAllActions();
  arrow->setPosition(kOffScreen);
  // Only the pani puri comes here, and it always goes on to the meal.
  stepDone();
}

void PuriMakingPart6::resetPuriDepths() {
  for (size_t i = 0; i < puris.size(); ++i) puris.at(i)->setLocalZOrder(static_cast<int>(i) + 1);
}

// [SECTION] Ending a drag -----------------------------------------------------------------------

void PuriMakingPart6::toolTouchEnd() {
  quietTouchEnd();
  if (selectedItem != -1) {
    letGo(panelItems, selectedItem);
    // A content caught while still growing into the bowl takes its full size at once rather
    // than staying part-grown.
    if (selectedItem == itemsDone) panelItems.item(selectedItem)->setScale(shownScale(itemsDone));
    plate->runAction(MoveTo::create(0.2, kPlateAt));
    selectedItem = -1;
  }
  if (spoonHeld) {
    spoonLoad->stopAllActions();
    spoon->runAction(MoveTo::create(0.2, spoonHome()));
    spoonLoad->runAction(FadeOut::create(0.2));
    spoonHeld = false;
  }
  if (selectedPuri != -1) {
    resetPuriDepths();
    puris.at(static_cast<size_t>(selectedPuri))
        ->runAction(MoveTo::create(0.2, puriPlace[selectedPuri]));
    selectedPuri = -1;
  }
}
