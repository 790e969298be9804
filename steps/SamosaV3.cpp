#include "steps/SamosaV3.h"

#include <string>

#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"

using namespace eng;

namespace {

// In portrait the board, the dough and everything done on it stand this much further left, at
// the narrower window's centre, and higher, with the tools on the counter below the board.
Vec2 onBoard() { return lp(Vec2{0, 0}, Vec2{-102, 100}); }

// The pin rolls the ball where it lies, from a place a little above and right of it.
RollingTable rollingTable() {
  return {.rollingPlace = Vec2{512, 284} + onBoard(),
          .reach = 100,
          .firstScale = 0.2f,
          .step = 0.01,
          .rolledAbove = 0.9f,
          .finalScale = 1};
}
Vec2 dough() { return Vec2{490, 264} + onBoard(); }

// The tools rest right of the board, the bowl of masala on its plate; in portrait on the counter
// below the board, each where it lies on the plate in landscape.
struct ToolPicture {
  const char* picture;
  const char* name;
  Vec2 home, portraitHome;
};
const ToolPicture kToolPictures[SamosaV3::kTools] = {
    {"PP2_belan.png", "pin", {934, 260}, {384, 100}},
    {"BV1_knife.png", "knife", {849, 250}, {384, 120}},
    {"SV3_OilApplier.png", "oil", {849, 250}, {384, 100}},
    {"SV3_PanelMasala.png", "shaker", {859, 230}, {394, 100}},
};
Vec2 plateHome() { return lp(Vec2{849, 230}, Vec2{384, 100}); }
// The bowl sits small on its plate while it is offered.
constexpr float kShakerOnPlate = 0.6f;

// The knife cuts once its box covers this point, then strokes straight down through the sheet.
Vec2 cutPoint() { return Vec2{492, 314} + onBoard(); }
Vec2 strokeFrom() { return Vec2{506, 372} + onBoard(); }
Vec2 strokeTo() { return Vec2{506, 52} + onBoard(); }
// Where the right half settles once the left one has gone, and the working half lies.
Vec2 halfSettled() { return Vec2{538, 265} + onBoard(); }

// Each stroke of the brush over the right half oils it a step; this many do it.
constexpr int kRubsToOil = 231;
// The rub sound plays at most once in this long (a delay on the background marks it).
constexpr double kRubSoundGap = 0.68;

// The bowl pours once its box touches this square over the right half.
Rect masalaTarget() {
  const Vec2 corner = Vec2{522, 266} + onBoard();
  return {corner.x, corner.y, 50, 50};
}
Vec2 tipAt() { return Vec2{673, 314} + onBoard(); }
Vec2 pourAt() { return Vec2{545, 251} + onBoard(); }

const char* const kPrompts[SamosaV3::kTools] = {"Make A Chapati.mp3", "Cut It.mp3",
                                                "Apply Some Oil.mp3", "Add Some Samosa Masala.mp3"};

}  // namespace

SamosaV3::SamosaV3()
    : StepScene(Frame{.name = "SamosaV3", .startDelay = 2}), rolling(rollingTable()) {}

RefPtr<Scene> SamosaV3::createScene() { return makeScene<SamosaV3>("SamosaV3"); }

void SamosaV3::createAll() {
  dropTarget("masala", masalaTarget());
  dropTarget("cut", {cutPoint().x, cutPoint().y, 0, 0});
  board = createSprite(this, "PP2_board.png", Vec2{486, 244} + onBoard(), 1);
  board->setName("board");
  ball = createSprite(this, "SV3_Lot1.png", dough(), 1);
  ball->setName("ball");
  sheet = createSprite(this, "SV3_LotSpreaded.png", dough(), 1, 0, 0);
  sheet->setName("sheet");

  // The arrow points up at the half to tap; unseen until the masala is on.
  arrow = createSprite(this, "next.png", Vec2{576, 168} + onBoard(), 4);
  arrow->setName("arrow");
  arrow->setOpacity(0);
  arrow->setRotation(-90);
  arrow->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.2, 1.1f), ScaleTo::create(0.2, 1.0f))));

  const Vec2 halfAt[] = {Vec2{417, 265} + onBoard(), Vec2{568, 265} + onBoard()};
  Sprite* halves[2];
  for (int i = 0; i < 2; ++i) {
    halves[i] = createSprite(this, "SV3_LotPart" + std::to_string(i + 1) + ".png", halfAt[i], 1);
    halves[i]->setOpacity(0);
  }
  leftHalf = halves[0];
  leftHalf->setName("leftHalf");
  rightHalf = halves[1];
  rightHalf->setName("rightHalf");
  // The oiled half waits unseen over the right half's settled place; the oil fades it in.
  workingHalf = createSprite(this, "SV3_Part2Yellow.png", halfSettled(), 1);
  workingHalf->setName("workingHalf");
  workingHalf->setOpacity(0);
  masala = createSprite(this, "SV3_Part3_Part2.png", Vec2{529, 253} + onBoard(), 3, 0.9f, 0.9f);
  masala->setName("masala");
  masala->setOpacity(0);
  plate = createSprite(this, "BV1_plate.png", plateHome(), 1, 0, 0);
  plate->setName("plate");

  for (int i = 0; i < kTools; ++i) {
    const ToolPicture& t = kToolPictures[i];
    const Vec2 home = lp(t.home, t.portraitHome);
    Sprite* tool = createSprite(this, t.picture, home, 2);
    tool->setName(t.name);
    panelItems.hold(tool, home);
  }
  rolling.attach(panelItems.at(kPin), ball, sheet);
}

void SamosaV3::intro() {
  // The pin pops up and asks for the rolling at once, while touches are still off.
  setPanel();
}

void SamosaV3::SoundPlay(int index) {
  if (index >= 0 && index < kTools) playSFX(kPrompts[index]);
}

void SamosaV3::setPanel() {
  panelItems.offerGrowing(itemsDone);
  if (itemsDone == kShaker) {
    Sprite* shaker = panelItems.at(kShaker);
    shaker->stopAllActions();
    shaker->setScale(kShakerOnPlate);
    plate->runAction(ScaleTo::create(0.2, 1.0f));
  }
  SoundPlay(itemsDone);
}

// [SECTION] Touches -----------------------------------------------------------------------------

void SamosaV3::touchBegan(Vec2 p) {
  // Only the tool on offer is shown; a used knife or bowl cannot be taken again.
  const int i = panelItems.itemAt(p, {.unusedOnly = true, .lastWins = true});
  if (i != -1) {
    TapItem();
    selectedItem = i;
  }
  const int folds = workingHalf->tag();
  if (workingHalf->boundingBox().containsPoint(p) && folds >= 0 && folds <= 3) fold();
}

void SamosaV3::touchMoved(Vec2 p) {
  if (selectedItem == -1) return;
  Sprite* tool = panelItems.at(static_cast<size_t>(selectedItem));
  // The bowl rides on its plate above the finger; the other tools sit under it.
  if (selectedItem == kShaker) {
    tool->setPosition(p.x, p.y + kLift);
    plate->setPosition(p.x, p.y + kLift);
  } else {
    tool->setPosition(p);
  }

  switch (selectedItem) {
    case kPin:
      if (tool->tag() != 1 && rolling.move(p) == RollingPin::Move::kRolledOut) rolledOut();
      break;
    case kKnife:
      if (tool->boundingBox().containsPoint(cutPoint()) && tool->tag() != 1) cut();
      break;
    case kOil:
      if (tool->boundingBox().intersectsRect(rightHalf->boundingBox()) &&
          workingHalf->opacity() != 255) {
        rub();
      }
      break;
    case kShaker:
      if (tool->boundingBox().intersectsRect(masalaTarget()) && tool->tag() == -1) pourMasala();
      break;
    default:
      break;
  }
}

void SamosaV3::toolTouchEnd() {
  StopSFX();
  if (selectedItem == -1) return;
  letGo(panelItems, selectedItem);
  panelItems.item(selectedItem)->setRotation(0);
  plate->runAction(MoveTo::create(0.2, plateHome()));
  selectedItem = -1;
}

// [SECTION] Rolling and cutting -----------------------------------------------------------------

void SamosaV3::rolledOut() {
  HoldTouchOFF(1.0);
  setParticle(this, designCentre(), false);
  Appreciation();
  itemsDone = kKnife;
  // NOTE: the knife's prompt cuts the praise off at once.
  setPanel();
}

void SamosaV3::cut() {
  Sprite* knife = panelItems.at(kKnife);
  playSFX("effect_camo.mp3");
  knife->setTag(1);
  // The stroke always finishes: the finger's lift is not heard until it has.
  HoldTouchOFF(3.0);
  knife->setPosition(strokeFrom());
  knife->runAction(
      Sequence::create(MoveTo::create(1.0, strokeTo()), CallFunc::create([this] { sheetCut(); })));
}

void SamosaV3::sheetCut() {
  setParticle(this, sheet->position(), false);
  sheet->setOpacity(0);
  leftHalf->setOpacity(255);
  rightHalf->setOpacity(255);
  // The left half is put away; the right one moves to the middle to be worked on.
  leftHalf->runAction(Sequence::create(DelayTime::create(1.0), FadeOut::create(0.2)));
  rightHalf->runAction(
      Sequence::create(DelayTime::create(1.0), MoveTo::create(0.5, halfSettled())));
  itemsDone = kOil;
  setPanel();
}

// [SECTION] Oil and masala ----------------------------------------------------------------------

void SamosaV3::rub() {
  if (background->numberOfRunningActions() == 0) {
    background->runAction(DelayTime::create(kRubSoundGap));
    playSFX("Rub Sound2.mp3");
  }
  // The plain half gives way to the oiled one a step per stroke (8-bit opacities).
  rightHalf->setOpacity(static_cast<uint8_t>(rightHalf->opacity() - 1));
  workingHalf->setOpacity(static_cast<uint8_t>(workingHalf->opacity() + 1));
  if (workingHalf->opacity() < kRubsToOil) return;

  workingHalf->setOpacity(255);
  // The oiled half has taken the plain one's place whole: none of that stays behind the folds.
  rightHalf->setOpacity(0);
  setParticle(this, {533, 273}, false);
  Sprite* oil = panelItems.at(kOil);
  oil->stopAllActions();
  oil->setScale(0);
  itemsDone = kShaker;
  setPanel();
}

void SamosaV3::pourMasala() {
  Sprite* shaker = panelItems.at(kShaker);
  shaker->setLocalZOrder(2);
  shaker->setTag(1);
  shaker->setPosition(tipAt());
  plate->setPosition(tipAt());
  // The plate tips away and leaves; the bowl tips, goes over the half, pours and stands up.
  plate->runAction(Sequence::create(RotateTo::create(0.5, -45), DelayTime::create(0.5),
                                    MoveBy::create(1.0, {1500, 0})));
  shaker->runAction(Sequence::create(RotateTo::create(0.5, -45), MoveTo::create(0.5, pourAt()),
                                     RotateTo::create(0.5, 0),
                                     CallFunc::create([this] { masalaPoured(); })));
  // The bowl no longer follows the finger.
  selectedItem = -1;
}

void SamosaV3::masalaPoured() {
  setParticle(this, pourAt(), false);
  arrow->setOpacity(255);
  playSFX("Roll The Chapati.mp3");
  workingHalf->setTag(0);
}

// [SECTION] Folding and moving on ---------------------------------------------------------------

void SamosaV3::fold() {
  TapItem();
  HoldTouchOFF(0.7f);
  const int n = workingHalf->tag() + 1;
  workingHalf->setTag(n);
  workingHalf->runAction(Animate::create({"SV3_Part3_Part" + std::to_string(n) + ".png"}, 0.1));
  switch (n) {
    case 1:
      masala->setOpacity(255);
      break;
    case 2:
      panelItems.at(kShaker)->setOpacity(0);
      masala->setOpacity(0);
      break;
    case 4:
      arrow->setPosition(100000, 100000);
      stepDone();
      break;
    default:
      break;
  }
}
