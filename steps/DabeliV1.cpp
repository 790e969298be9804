#include "steps/DabeliV1.h"

#include <string>
#include <vector>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"

using namespace eng;

namespace {

// Everything that slides in or out moves by this much.
constexpr float kSlide = 1000;
// The potato lies in the middle of the board (in portrait the board stands at the narrower
// window's centre, 128 further left); the peeler strokes from over it to its right and back.
Vec2 onBoard() { return Vec2{513, 268} + lp(Vec2{0, 0}, Vec2{-128, 0}); }
Vec2 strokeRight() { return onBoard() + Vec2{141, 0}; }
Vec2 strokeBack() { return onBoard() + Vec2{1, 0}; }
constexpr int kStrokes = 5;
// The unpeeled potato's flags.
constexpr int kWaiting = 1;
constexpr int kPeeling = 6;
constexpr int kOnPlate = 1;

// The peeler leaves upwards; a portrait window shows 384 more above the board, so there it
// leaves by more, well out of sight even with a banner squeezing the scene.
float peelerLeaves() { return lp(kSlide, kSlide + 700); }

// Where the plate comes to rest on the right of the board; in portrait, where the window is only
// 768 wide and the counter runs far below the board, under the board.
Vec2 plateIn() { return lp(Vec2{875, 265}, Vec2{384, 20}); }
// The potato counts as on the plate as soon as its box touches this square; it then sits at the
// square's corner.
Rect plateTarget() {
  const Vec2 corner = plateIn() + Vec2{-7, 7};
  return {corner.x, corner.y, 50, 50};
}

}  // namespace

DabeliV1::DabeliV1() : StepScene(Frame{.name = "DabeliV1", .startDelay = 2}) {}

RefPtr<Scene> DabeliV1::createScene() { return makeScene<DabeliV1>("DabeliV1"); }

void DabeliV1::createAll() {
  dropTarget("plate", plateTarget());
  board = createSprite(this, "BV1_ChoppingPlate.png", {designCentre().x, 250}, 1);
  board->setName("board");
  // The peeled potato waits under the unpeeled one, which hides it until the skin is off.
  potato = createSprite(this, "DabeliV1_Potato.png", onBoard(), 1);
  potato->setName("potato");
  unpeeled = createSprite(this, "DabeliV1_PotatoAnimation1.png", onBoard(), 1);
  unpeeled->setName("unpeeled");
  unpeeled->setTag(kWaiting);
  unpeeled->setOpacity(255);
  peeler = createSprite(this, "DabeliV1_Peeler.png", onBoard(), 1);
  peeler->setName("peeler");
  plate = createSprite(this, "BV1_plate.png", plateIn() + Vec2{kSlide, 0}, 1, 1.2f, 1.2f);
  plate->setName("plate");
}

void DabeliV1::setTouchRegister() {
  StepScene::setTouchRegister();
  playSFX("Remove The Potato Skin.mp3");
}

// [SECTION] Touches -----------------------------------------------------------------------------

void DabeliV1::touchBegan(Vec2 p) {
  // The potato peels once: while it peels it is busy, afterwards it is see-through.
  if (unpeeled->boundingBox().containsPoint(p) && unpeeled->numberOfRunningActions() == 0 &&
      unpeeled->opacity() == 255) {
    peel();
  } else if (potato->boundingBox().containsPoint(p) && unpeeled->opacity() == 0) {
    TapItem();
    potatoHeld = true;
  }
}

void DabeliV1::touchMoved(Vec2 p) {
  if (!potatoHeld) return;
  potato->setPosition(p.x, p.y + kLift);
  potato->setLocalZOrder(kDragDepth);
  // The square counts, wherever the plate is: a potato brought there is plated at once.
  if (potato->boundingBox().intersectsRect(plateTarget()) && potato->tag() != kOnPlate) plated();
}

void DabeliV1::touchEnded(Vec2 /*p*/) {
  if (!potatoHeld) return;
  // Let go away from the plate: back onto the board.
  potatoHeld = false;
  potato->setLocalZOrder(1);
  potato->runAction(MoveTo::create(0.2, onBoard()));
}

// [SECTION] Peeling -----------------------------------------------------------------------------

void DabeliV1::peel() {
  TapItem();
  unpeeled->setTag(kPeeling);
  HoldTouchOFF(6);

  // The skin comes off a picture a second, half a second after the tap.
  std::vector<std::string> skinOff;
  for (int i = 2; i <= 5; ++i)
    skinOff.push_back("DabeliV1_PotatoAnimation" + std::to_string(i) + ".png");
  unpeeled->runAction(Sequence::create(DelayTime::create(0.5), Animate::create(skinOff, 1.0),
                                       CallFunc::create([this] { peeled(); })));

  // Five strokes to the right and back, a scrape at the end of each.
  peeler->runAction(
      Repeat::create(Sequence::create(MoveTo::create(0.5, strokeRight()),
                                      CallFunc::create([] { playSFX("flour pour.mp3"); }),
                                      MoveTo::create(0.5, strokeBack())),
                     kStrokes));
}

void DabeliV1::peeled() {
  unpeeled->setOpacity(0);
  setParticle(this, unpeeled->position(), false);
  // The peeler is just setting off on its last stroke back. The two moves add up: the move to
  // the right finds it a frame's few units short of the right end and makes up only those, so
  // the peeler ends that stroke over the potato and leaves upwards from there.
  peeler->runAction(
      Sequence::create(MoveTo::create(0.5, strokeRight()), MoveBy::create(1, {0, peelerLeaves()})));
  plate->runAction(
      Sequence::create(DelayTime::create(0.5), MoveBy::create(0.8, {-kSlide, 0}),
                       CallFunc::create([] { playSFX("Put The Potato Into Plate.mp3"); })));
}

// [SECTION] Plating and moving on ---------------------------------------------------------------

void DabeliV1::plated() {
  potato->setPosition(plateTarget().origin);
  potato->setTag(kOnPlate);
  Appreciation();
  // Every dish that peels a potato boils it next.
  stepDone();
  potatoHeld = false;
}
