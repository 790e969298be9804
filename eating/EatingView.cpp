#include "eating/EatingView.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "app/BridgeClass.h"
#include "app/globals.h"
#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"

using namespace eng;

namespace {

// The food of each dish, by `whichLevel` - 1.
const char* const kFoods[] = {"Bhel_plate.png", "Eat_PaniPuri.png", "E_Samosa.png",
                              "Eat_SevPuri.png"};
constexpr int kSamosa = 3;

constexpr float kBite = 10;  // percent of the food one tap takes

// The chutney bowls stand either side of the thali. A portrait window is too narrow for the three
// in a row: there the thali sits lower on the counter and the bowls side by side behind it.
Vec2 leftBowlAt() { return lp(Vec2{120 - edgeOffset(), 179}, Vec2{230, 440}); }
Vec2 rightBowlAt() { return lp(Vec2{904 + edgeOffset(), 179}, Vec2{538, 440}); }
float plateY() { return lp(195.0f, 160.0f); }
// The food lies 13 above the thali's middle.
float foodY() { return plateY() + 13; }

// "Eat_Bowl1.png" (green chutney, left), "Eat_Bowl2.png" (red chutney, right).
std::string bowlPicture(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Eat_Bowl%d.png", i);
  return name;
}

}  // namespace

EatingView::EatingView()
    : StepScene(Frame{.name = "EatingView", .startDelay = 2, .replay = true}) {}

RefPtr<Scene> EatingView::createScene() { return makeScene<EatingView>("EatingView"); }

const char* EatingView::foodPicture(int level) {
  if (level < 1 || level > static_cast<int>(std::size(kFoods))) return nullptr;
  return kFoods[level - 1];
}

void EatingView::createAll() {
  const float cx = designCentre().x;
  leftBowl = createSprite(this, bowlPicture(1), leftBowlAt(), 0);
  leftBowl->setName("leftBowl");
  rightBowl = createSprite(this, bowlPicture(2), rightBowlAt(), 0);
  rightBowl->setName("rightBowl");
  plate = createSprite(this, "Eat_plate.png", {cx, plateY()}, 0, 1.3f, 1.3f);
  plate->setName("plate");

  // NOTE: a `whichLevel` that names no dish gets no food at all; the scene still runs.
  const char* picture = foodPicture(whichLevel);
  if (!picture) return;
  auto dish = RadialProgress::create(picture);
  dish->setName("food");
  dish->setPercentage(100);
  addChild(dish.get(), 4);
  if (whichLevel == kSamosa) {
    dish->setPosition(cx - 20, foodY());
    dish->setScale(1.6f);
  } else {
    dish->setPosition(cx, foodY());
  }
  food = dish.get();
}

void EatingView::setTouchRegister() {
  StepScene::setTouchRegister();
  playSFX("Tap On the Delicious Food For to eat.mp3");
}

// [SECTION] Touches -----------------------------------------------------------------------------

void EatingView::touchBegan(Vec2 p) {
  // An empty plate takes no more bites and makes no sound.
  if (food && food->percentage() > 0 && food->boundingBox().containsPoint(p)) eat();
}

void EatingView::eat() {
  playSFX("eating.mp3");
  food->setPercentage(food->percentage() - kBite);
  if (food->percentage() <= kBite) mealOver();
}

// [SECTION] Callbacks ---------------------------------------------------------------------------

void EatingView::mealOver() {
  setParticle(this, food->position(), true);
  food->setPercentage(0);
  // From scale 0 the first step grows the button to full size, then it breathes.
  nextButton->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.2, 1.0f), ScaleTo::create(0.2, 0.9f))));
}

void EatingView::replayTapped() {
  // The frame has stopped listening: one replay only.
  nextButton->runAction(
      Sequence::create(ScaleTo::create(0.2, 0.9f), ScaleTo::create(0.2, 1.0f), CallFunc::create([] {
                         Director::instance()->replaceScene(EatingView::createScene().get(), 1.0);
                       })));
}
