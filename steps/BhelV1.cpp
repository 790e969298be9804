#include "steps/BhelV1.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"

using namespace eng;

namespace {

// Everything that slides in or out moves by this much.
constexpr float kSlide = 1000;
// Where the plate waits for the heap: left of the board; in portrait, where the window is only
// 768 wide and the counter runs far below the board, under the board.
Vec2 plateIn() { return lp(Vec2{141, 239}, Vec2{384, 35}); }
// A heap counts as on the plate as soon as its box touches this square; it then sits here.
Rect plateTarget() {
  const Vec2 corner = plateIn() + Vec2{-10, -2};
  return {corner.x, corner.y, 50, 50};
}
Vec2 onPlate() { return plateIn() + Vec2{-10, 18}; }
// The knife's busy flag.
constexpr uint8_t kReady = 255;
constexpr uint8_t kBusy = 254;
constexpr int kDone = 2;

float cx() { return designCentre().x; }
// Where the knife rests, right of the board; in portrait at the screen's right edge, where the
// whole blade is in reach.
Vec2 knifeRest() { return lp(Vec2{849, 250}, Vec2{638, 250}); }
// The vegetable sits on the board; its chopped heap lies just under it.
Vec2 vegetableSpot() { return {cx(), 300}; }
Vec2 heapSpot() { return {cx(), 280}; }

}  // namespace

BhelV1::BhelV1() : StepScene(Frame{.name = "BhelV1", .startDelay = 2}) {}

RefPtr<Scene> BhelV1::createScene() { return makeScene<BhelV1>("BhelV1"); }

void BhelV1::createAll() {
  dropTarget("plate", plateTarget());
  dropTarget("vegetable", {vegetableSpot().x, vegetableSpot().y, 0, 0});
  board = createSprite(this, "BV1_ChoppingPlate.png", {cx(), -750}, 1);
  board->setName("board");
  knife = createSprite(this, "BV1_knife.png", knifeRest() + Vec2{kSlide, 0}, 3);
  knife->setName("knife");
  knife->setOpacity(kReady);
  plate = createSprite(this, "BV1_plate.png", plateIn() - Vec2{kSlide, 0}, 3);
  plate->setName("plate");

  auto bits = ParticleSystem::create("PFruitCut.plist");
  bits->setName("particles");
  bits->setPosition(vegetableSpot());
  bits->setTotalParticles(100);
  addChild(bits.get(), 2);
  bits->stopSystem();
  particles = bits.get();

  for (int i = 1; i <= kVegetables; ++i) {
    Sprite* vegetable =
        createSprite(this, "BV1_Fruit" + std::to_string(i) + ".png", vegetableSpot(), 1, 0, 0);
    vegetable->setName("vegetable" + std::to_string(i));
    vegetables.pushBack(vegetable);
  }
  for (int i = 1; i <= kVegetables; ++i) {
    Sprite* heap =
        createSprite(this, "BV1_CuttedFruit" + std::to_string(i) + ".png", heapSpot(), 1);
    heap->setName("chopped" + std::to_string(i));
    heap->setOpacity(0);
    chopped.pushBack(heap);
  }
}

void BhelV1::intro() {
  board->runAction(MoveBy::create(1, {0, kSlide}));
  knife->runAction(MoveBy::create(1, {-kSlide, 0}));
  vegetables.at(0)->runAction(Sequence::create(DelayTime::create(1), ScaleTo::create(0.2, 1.0f)));
}

void BhelV1::setTouchRegister() {
  StepScene::setTouchRegister();
  playSFX("Cut The Onion.mp3");
}

void BhelV1::SoundPlay(int index) {
  static const char* const prompts[kVegetables] = {"Cut The Onion.mp3", "Cut The Chilli.mp3",
                                                   "Cut The Potato.mp3", "Cut The Coriander.mp3",
                                                   "Cut The Tomato.mp3"};
  if (index >= 0 && index < kVegetables) playSFX(prompts[index]);
}

// [SECTION] Touches -----------------------------------------------------------------------------

void BhelV1::touchBegan(Vec2 p) {
  // Once the fifth heap is plated there is nothing left to pick up (the scene stays on for a
  // dish that names no next step here).
  if (currentIndex >= kVegetables) return;

  if (knife->boundingBox().containsPoint(p) && knife->opacity() == kReady) {
    TapItem();
    knifeHeld = true;
    return;
  }
  // The heap lies invisible under its vegetable until the knife has chopped it; it can be
  // carried only once it has fully appeared.
  Sprite* heap = chopped.at(static_cast<size_t>(currentIndex));
  if (heap->boundingBox().containsPoint(p) && heap->scaleX() > 0 && heap->tag() != kDone &&
      heap->opacity() == 255) {
    TapItem();
    piecesHeld = true;
    plate->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.2, 1.1f), ScaleTo::create(0.2, 1.0f))));
  }
}

void BhelV1::touchMoved(Vec2 p) {
  if (currentIndex >= kVegetables) return;
  const auto i = static_cast<size_t>(currentIndex);
  if (knifeHeld) {
    knife->setPosition(p.x, p.y + kLift);
    knife->setLocalZOrder(kDragDepth);
    Sprite* vegetable = vegetables.at(i);
    if (knife->boundingBox().containsPoint(vegetable->position()) && vegetable->tag() != kDone &&
        vegetable->scaleX() > 0) {
      cut(vegetable);
    }
  } else if (piecesHeld) {
    Sprite* heap = chopped.at(i);
    heap->setPosition(p.x, p.y + kLift);
    heap->setLocalZOrder(kDragDepth);
    if (heap->boundingBox().intersectsRect(plateTarget()) && heap->tag() != kDone) {
      platePieces(heap);
    }
  }
}

void BhelV1::touchEnded(Vec2 /*p*/) {
  if (knifeHeld) {
    // Let go away from the vegetable: back beside the board.
    knife->setLocalZOrder(3);
    knifeHeld = false;
    knife->runAction(MoveTo::create(0.2, knifeRest()));
  } else if (piecesHeld) {
    // Let go away from the plate: the heap goes back onto the board.
    plate->stopAllActions();
    plate->setScale(1.0f);
    Sprite* heap = chopped.at(static_cast<size_t>(currentIndex));
    heap->setLocalZOrder(1);
    heap->runAction(MoveTo::create(0.2, heapSpot()));
    piecesHeld = false;
  }
}

// [SECTION] Chopping ----------------------------------------------------------------------------

void BhelV1::cut(Sprite* vegetable) {
  knife->setLocalZOrder(3);
  vegetable->setTag(kDone);
  knife->setOpacity(kBusy);
  chopSound = playLoop("artificial flavouring.mp3");
  HoldTouchOFF(5);
  knifeHeld = false;

  // The whole vegetable gives way to its chopped heap.
  Sprite* heap = chopped.at(static_cast<size_t>(currentIndex));
  vegetable->runAction(Sequence::create(DelayTime::create(0.8), FadeOut::create(0.5)));
  heap->runAction(Sequence::create(DelayTime::create(0.8), FadeIn::create(0.5)));
  particles->resetSystem();

  // Ten chops between two points drawn once: up on the board, and down somewhere over it.
  const float left = cx() - 62;
  const Vec2 up{left + 150 * random01(), 300};
  const float downX = left + 150 * random01();
  const Vec2 down{downX, 200 + 200 * random01()};
  knife->runAction(Sequence::create(
      Repeat::create(Sequence::create(MoveTo::create(0.2, up), MoveTo::create(0.2, down)), 10),
      CallFunc::create([this] { choppingDone(); }), MoveTo::create(0.2, knifeRest())));
}

void BhelV1::choppingDone() {
  particles->stopSystem();
  stopLoop(chopSound);
  Appreciation();
  plate->runAction(MoveBy::create(1, {kSlide, 0}));
}

// [SECTION] Plating and moving on ---------------------------------------------------------------

void BhelV1::platePieces(Sprite* heap) {
  HoldTouchOFF(1);
  // The pulse stops; the plate leaves at its own size, not caught mid-pulse.
  plate->stopAllActions();
  plate->setScale(1.0f);
  heap->setTag(kDone);
  heap->setLocalZOrder(4);
  heap->setPosition(onPlate());
  setParticle(this, plate->position(), false);
  piecesHeld = false;

  for (Sprite* s : {plate, heap}) {
    s->runAction(Sequence::create(DelayTime::create(0.5), MoveBy::create(1, {-kSlide, 0})));
  }
  ++currentIndex;
  if (currentIndex == kVegetables) {
    stepComplete();
    return;
  }
  nextVegetable();
}

void BhelV1::nextVegetable() {
  const int index = currentIndex;
  vegetables.at(static_cast<size_t>(index))
      ->runAction(Sequence::create(DelayTime::create(0.5), ScaleTo::create(0.2, 1.0f),
                                   CallFunc::create([this, index] { SoundPlay(index); })));
  knife->setOpacity(kReady);
}

void BhelV1::stepComplete() {
  moveOn();
  // The burst rains down over the fade.
  setParticle(this, {}, true);
}
