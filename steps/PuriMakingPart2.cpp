#include "steps/PuriMakingPart2.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"

using namespace eng;

namespace {

// Everything that slides in or out moves by this much; the rolling pin leaves by more.
constexpr float kSlide = 1000;
constexpr float kPinLeaves = 1500;

// In portrait the board, the dough and the cut marks stand this much further left, at the
// narrower window's centre, and higher, with the tools on the counter below the board.
Vec2 onBoard() { return lp(Vec2{0, 0}, Vec2{-102, 100}); }

// The pin works the ball where it lies, from a place a little above and right of it.
RollingTable rollingTable() {
  return {.rollingPlace = Vec2{512, 284} + onBoard(),
          .reach = 100,
          .firstScale = 0.2f,
          .step = 0.01,
          .rolledAbove = 0.9f,
          .finalScale = 1};
}
Vec2 dough() { return Vec2{490, 264} + onBoard(); }

// Both tools rest right of the board; in portrait below it.
Vec2 pinRest() { return lp(Vec2{934, 260}, Vec2{384, 40}); }
Vec2 shaperRest() { return lp(Vec2{934, 260}, Vec2{384, 40}); }

// The cut marks in cutting order, 1 to 7, all on the rolled sheet.
const Vec2 kCutMarkAt[PuriMakingPart2::kCutMarks + 1] = {
    {}, {378, 324}, {504, 336}, {635, 306}, {610, 210}, {464, 196}, {349, 239}, {497, 264}};

// The cutter comes down on a mark in this time; the ticks of the cutting come this often.
constexpr double kCutMove = 0.5;
constexpr float kCutTick = 1.5f;
// Touch stays off through all seven cuts and the burst.
constexpr float kCuttingHold = 12;

}  // namespace

PuriMakingPart2::PuriMakingPart2()
    : StepScene(Frame{
          .name = "PuriMakingPart2", .startDelay = 2, .settingsHitEnds = true, .firstTouchEnd = 1}),
      rolling(rollingTable()) {}

RefPtr<Scene> PuriMakingPart2::createScene() {
  return makeScene<PuriMakingPart2>("PuriMakingPart2");
}

void PuriMakingPart2::createAll() {
  board = createSprite(this, "PP2_board.png", Vec2{486, 234} + onBoard(), 1, 1.5f, 1.5f);
  board->setName("board");
  ball = createSprite(this, "PP2_Puri1.png", dough(), 1);
  ball->setName("ball");
  sheet = createSprite(this, "PP2_Puri2.png", dough(), 1, 0, 0);
  sheet->setName("sheet");
  pin = createSprite(this, "PP2_belan.png", pinRest() + Vec2{kSlide, 0}, 2);
  pin->setName("pin");
  shaper = createSprite(this, "PP2_puri-shaper.png", shaperRest() + Vec2{kSlide, 0}, 2);
  shaper->setName("shaper");
  // The marks come after the shaper at the same depth, so the cut puris lie over it.
  for (int i = 1; i <= kCutMarks; ++i) {
    Sprite* mark = createSprite(this, "PP2_puri-shape.png", {100000, 100000}, 2, 0, 0);
    mark->setName("cutMark" + std::to_string(i));
    mark->setPosition(kCutMarkAt[i] + onBoard());
    cutMarks[i] = mark;
  }
  rolling.attach(pin, ball, sheet);
}

void PuriMakingPart2::intro() {
  // The pin rolls in from the right; the shaper waits out there until the sheet is rolled.
  pin->runAction(MoveBy::create(1, {-kSlide, 0}));
}

void PuriMakingPart2::setTouchRegister() {
  playSFX("Make A Chapati.mp3");
  StepScene::setTouchRegister();
}

// [SECTION] Touches -----------------------------------------------------------------------------

void PuriMakingPart2::touchBegan(Vec2 p) {
  // Either tool can be taken whenever it is under the finger.
  if (pin->boundingBox().containsPoint(p)) {
    heldTool = 1;
    TapItem();
  } else if (shaper->boundingBox().containsPoint(p)) {
    heldTool = 2;
    TapItem();
  }
}

void PuriMakingPart2::touchMoved(Vec2 p) {
  if (heldTool == 1) {
    pin->setPosition(p);
    if (rolling.move(p) == RollingPin::Move::kRolledOut) rolledOut();
  } else if (heldTool == 2) {
    shaper->setPosition(p.x, p.y + kLift);
    for (int i = 1; i <= kCutMarks; ++i) {
      if (shaper->boundingBox().containsPoint(cutMarks[i]->position())) {
        startCutting();
        return;
      }
    }
  }
}

void PuriMakingPart2::touchEnded(Vec2 /*p*/) {
  // Let go before its work is done, the tool goes back to rest. (Once a tool has done its work,
  // touch is off and this end never comes.)
  if (heldTool == 2) {
    heldTool = 0;
    shaper->runAction(MoveTo::create(0.2, shaperRest()));
  } else if (heldTool == 1) {
    heldTool = 0;
    pin->setRotation(0);
    pin->runAction(MoveTo::create(0.2, pinRest()));
  }
}

// [SECTION] Rolling -----------------------------------------------------------------------------

void PuriMakingPart2::rolledOut() {
  playSFX("Give A small Round Shape Using Shaper.mp3");
  HoldTouchOFF(1);
  shaper->runAction(MoveBy::create(1, {-kSlide, 0}));
  setParticle(this, designCentre(), false);
  // The pin has done its work: it stops rolling, straightens and leaves for good.
  heldTool = 0;
  pin->stopAllActions();
  pin->setRotation(0);
  pin->runAction(MoveBy::create(1, {kPinLeaves, 0}));
}

// [SECTION] Cutting -----------------------------------------------------------------------------

void PuriMakingPart2::startCutting() {
  HoldTouchOFF(kCuttingHold);
  shapeIndex = 1;
  // The shaper works on by itself from here: it is no longer in the hand, so a touch after the
  // cutting (in a dish with no next step yet) neither drags it back nor sends it home.
  heldTool = 0;
  // Whichever mark it touched, the cutting starts at mark 1.
  shaper->runAction(Sequence::create(MoveTo::create(kCutMove, cutMarks[1]->position()),
                                     CallFunc::create([this] { cutMark(); })));
  schedule([this](float) { PuriShapeScale(); }, kCutTick, "PuriShapeScale");
}

void PuriMakingPart2::cutMark() {
  if (shapeIndex < 1 || shapeIndex > kCutMarks) return;
  playSFX("flour pour.mp3");
  cutMarks[shapeIndex]->runAction(ScaleTo::create(1, 1.0f));
  ++shapeIndex;
}

void PuriMakingPart2::PuriShapeScale() {
  if (shapeIndex <= kCutMarks) {
    shaper->runAction(Sequence::create(MoveTo::create(kCutMove, cutMarks[shapeIndex]->position()),
                                       CallFunc::create([this] { cutMark(); })));
    return;
  }
  // All seven are cut: the shaper goes, the stars rain down and the puris go to the frying.
  shaper->runAction(MoveBy::create(1, {kSlide, 0}));
  setParticle(this, designCentre(), true);
  moveOn();
  unschedule("PuriShapeScale");
}
