#include "steps/DabeliV3.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"

using namespace eng;

namespace {

// In portrait the plate and the potato stand at the narrower window's centre, and higher up the
// counter.
Vec2 portraitShift() { return lp(Vec2{0, 0}, Vec2{-116, 60}); }
Vec2 plateSpot() { return Vec2{500, 245} + portraitShift(); }
Vec2 potatoSpot() { return Vec2{500, 262} + portraitShift(); }
// The masher mashes once its box covers this point on the potato, and then hops here, its grid
// just over the potato.
Vec2 onPotato() { return Vec2{503, 264} + portraitShift(); }
Vec2 hopSpot() { return Vec2{499, 400} + portraitShift(); }
constexpr int kHops = 3;
constexpr int kStarted = 1;
// The masher is held this far below the finger, so that the finger stays on its handle.
constexpr float kGrip = -70;

// Where the masher waits beside the plate.
Vec2 masherHome() { return lp(Vec2{805, 356}, Vec2{620, 400}); }

}  // namespace

DabeliV3::DabeliV3() : StepScene(Frame{.name = "DabeliV3", .startDelay = 1}) {}

RefPtr<Scene> DabeliV3::createScene() { return makeScene<DabeliV3>("DabeliV3"); }

void DabeliV3::createAll() {
  dropTarget("potato", {onPotato().x, onPotato().y, 0, 0});
  plate = createSprite(this, "BV1_plate.png", plateSpot(), 1, 1.2f, 1.2f);
  plate->setName("plate");
  potato = createSprite(this, "DabeliV1_Potato.png", potatoSpot(), 1);
  potato->setName("potato");
  potato->setTag(1);
  masher = createSprite(this, "DabeliV3_masher.png", masherHome(), 1);
  masher->setName("masher");
}

void DabeliV3::setTouchRegister() {
  StepScene::setTouchRegister();
  playSFX("Mash The Potato.mp3");
}

// [SECTION] Touches -----------------------------------------------------------------------------

void DabeliV3::touchBegan(Vec2 p) {
  // The masher can be taken at any time, even while it hops (it mashes only once all the same).
  if (masher->boundingBox().containsPoint(p)) {
    TapItem();
    masherHeld = true;
  }
}

void DabeliV3::touchMoved(Vec2 p) {
  if (!masherHeld) return;
  masher->setPosition(p.x, p.y + kGrip);
  if (masher->boundingBox().containsPoint(onPotato()) && masher->tag() != kStarted) mash();
}

void DabeliV3::touchEnded(Vec2 /*p*/) {
  if (!masherHeld) return;
  masher->runAction(MoveTo::create(0.2, masherHome()));
  masherHeld = false;
}

// [SECTION] Mashing -----------------------------------------------------------------------------

void DabeliV3::mash() {
  HoldTouchOFF(2);
  masher->setTag(kStarted);
  masher->setPosition(hopSpot());
  masherHeld = false;

  // Three hops in place, a second each, then a short pause. The chain runs on the masher to its
  // end whatever the player does meanwhile.
  auto hop = Sequence::create(CallFunc::create([] { playSFX("flour pour.mp3"); }),
                              JumpTo::create(1.0, hopSpot(), 50, 1),
                              CallFunc::create([this] { hopEnded(); }));
  masher->runAction(Sequence::create(Repeat::create(hop, kHops), DelayTime::create(0.5),
                                     CallFunc::create([this] { stepComplete(); })));
}

void DabeliV3::hopEnded() {
  potato->setTag(potato->tag() + 1);
  const std::string picture =
      "DabeliV3_PotatoAnimation" + std::to_string(potato->tag() + 1) + ".png";
  potato->runAction(Animate::create({picture}, 0.1));
}

// [SECTION] Moving on ---------------------------------------------------------------------------

void DabeliV3::stepComplete() {
  // Pani puri makes the dough for its puris.
  stepDone();
}
