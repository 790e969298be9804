#include "menus/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/BridgeClass.h"
#include "app/globals.h"
#include "common/dish_routes.h"
#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "common/scene_sounds.h"
#include "engine/action.h"
#include "engine/director.h"
#include "menus/MainScreen.h"

using namespace eng;

namespace {

const char* const kBackground = "MS_background.png";
const char* const kHome = "home.png";
const char* const kArrow = "next.png";  // the dish row's, portrait only
// The card of dish i (0..3), on the strip and in the dish row.
std::string cardPicture(int i) { return "Level" + std::to_string(i + 1) + ".png"; }

}  // namespace

RefPtr<Scene> LevelScreen::createScene() { return makeScene<LevelScreen>("LevelScreen"); }

std::vector<std::string> LevelScreen::pictures() {
  std::vector<std::string> all = {kBackground};
  for (int i = 0; i < 4; ++i) all.push_back(cardPicture(i));
  all.push_back(kHome);
  if (!isLandscape()) all.push_back(kArrow);
  return all;
}

bool LevelScreen::init() {
  squeezeForTallScreen(this);
  BridgeClass::RequestFullScreenAd();
  AddBlackPartAtBottom(this);
  background = createSprite(this, kBackground, designCentre(), 0);
  background->setName("background");
  BridgeClass::ShowFullScreenAd();

  auto stripLayer = Layer::create();
  stripLayer->setName("strip");
  addChild(stripLayer.get());
  strip = stripLayer.get();
  const float cx = designCentre().x;
  for (int i = 0; i < 4; ++i) {
    Sprite* icon = createSprite(strip, cardPicture(i), {cx + spacing() * i, lp(684.0f, 812.0f)}, 0);
    icon->setAnchorPoint({0.5f, 1.0f});
    icon->setName("level" + std::to_string(i + 1));
    icons.push_back(icon);
  }

  if (!isLandscape()) addDishRow();

  home = createSprite(this, kHome, {60 - edgeOffset(), lp(698.0f, 954.0f)}, 0);
  home->setName("home");
  {
    const float a1 = 1 + 4 * random01(), d1 = 1 + random01();
    const float a2 = 1 + 4 * random01(), d2 = 1 + random01();
    home->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(d1, a1), RotateTo::create(d2, -a2))));
  }

  // Scroll back to the dish centred last time.
  const int last = LevelMaintain >= 0 && LevelMaintain < 4 ? LevelMaintain : 0;
  strip->runAction(MoveBy::create(0.5, Vec2{cx - iconPosition(last).x, 0}));

  scheduleTouchRegister();
  scheduleUpdate();
  return true;
}

float LevelScreen::spacing() const { return lp(kSpacing, kPortraitSpacing); }
double LevelScreen::cardScale() const { return lp(1.0, kPortraitCardScale); }

void LevelScreen::addDishRow() {
  constexpr float kRowY = 200, kGap = 110, kMarkScale = 0.12f;
  const float cx = designCentre().x;
  for (int i = 0; i < 4; ++i) {
    Sprite* mark =
        createSprite(this, cardPicture(i), {cx + kGap * (static_cast<float>(i) - 1.5f), kRowY}, 0,
                     kMarkScale, kMarkScale);
    mark->setName("mark" + std::to_string(i + 1));
    marks.push_back(mark);
  }
  // The arrows point out along the row, pulsing, on the sides that have more dishes.
  moreLeft = createSprite(this, kArrow, {cx - 2.6f * kGap, kRowY}, 0);
  moreLeft->setName("moreLeft");
  moreLeft->setRotation(180);
  moreRight = createSprite(this, kArrow, {cx + 2.6f * kGap, kRowY}, 0);
  moreRight->setName("moreRight");
  for (Sprite* arrow : {moreLeft, moreRight}) {
    arrow->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.4, 1.1f), ScaleTo::create(0.4, 1.0f))));
  }
  lightDishRow();
}

void LevelScreen::lightDishRow() {
  if (marks.empty()) return;
  const int lit = std::max(nearestIcon(), 0);
  for (size_t i = 0; i < marks.size(); ++i) {
    marks[i]->setOpacity(static_cast<int>(i) == lit ? 255 : 110);
  }
  moreLeft->setOpacity(lit > 0 ? 255 : 0);
  moreRight->setOpacity(lit < static_cast<int>(icons.size()) - 1 ? 255 : 0);
}

// World space brings in the strip's offset; converting back takes out this layer's own scaling, so
// the result compares directly with `designCentre()`.
Vec2 LevelScreen::iconPosition(int i) const {
  return convertToNodeSpace(strip->convertToWorldSpace(icons[i]->position()));
}

void LevelScreen::update(float) {
  const double cx = designCentre().x;
  for (size_t i = 0; i < icons.size(); ++i) {
    const double x = iconPosition(static_cast<int>(i)).x;
    icons[i]->setScale(static_cast<float>(cardScale() * (1 - 0.74196 * std::fabs(cx - x) / cx)));
  }
  lightDishRow();
}

int LevelScreen::nearestIcon() const {
  const Vec2 centre = designCentre();
  int best = -1;
  float bestDistance = 1000;
  for (size_t i = 0; i < icons.size(); ++i) {
    const float d = iconPosition(static_cast<int>(i)).distance(centre);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// [SECTION] Touches -----------------------------------------------------------------------------

bool LevelScreen::onTouchBegan(Touch* touch) {
  touchPoint = convertToNodeSpace(touch->location);
  // Keeping this offset stops the strip from jumping to the finger on the first move.
  dragOffset = strip->position().x - touchPoint.x;
  touchStart = touchPoint;
  // While the strip snaps or scrolls back, a new touch is not taken at all.
  if (strip->numberOfRunningActions() > 0) return false;
  if (home->boundingBox().containsPoint(touchPoint)) {
    TapButton();
    TapEffect(home);
    Director::instance()->replaceScene(MainScreen::createScene().get(), 1.0);
  }
  return true;
}

void LevelScreen::onTouchMoved(Touch* touch) {
  touchPoint = convertToNodeSpace(touch->location);
  const float lowest = -spacing() * static_cast<float>(icons.size() - 1);
  strip->setPosition(std::clamp(touchPoint.x + dragOffset, lowest, 0.0f), 0);
}

void LevelScreen::onTouchEnded(Touch* touch) {
  touchPoint = convertToNodeSpace(touch->location);
  const int nearest = nearestIcon();
  if (nearest >= 0) LevelMaintain = nearest;
  const int index = nearest >= 0 ? nearest : 0;
  strip->runAction(MoveBy::create(0.5, Vec2{designCentre().x - iconPosition(index).x, 0}));

  if (touchPoint.distance(touchStart) >= 10) return;
  // A tap: it opens the dish only inside the centred icon's picture rectangle.
  const Vec2 origin = convertToNodeSpace(icons[index]->convertToWorldSpace({91, 185}));
  const auto drawn = static_cast<float>(cardScale());
  const Rect tapArea(origin.x, origin.y, 635 * drawn, 420 * drawn);
  if (!tapArea.containsPoint(touchPoint)) return;
  HoldTouchOFF(0.5f);
  setParticle(this, touchPoint, false);
  whichLevel = index + 1;
  // The dish opens in 0.5 s: its first step's pictures are read meanwhile, and the other dishes'
  // first clips go.
  if (const DishRoute* dish = dishRoute(whichLevel)) {
    ahead.start(this, picturesOfScreen(dish->scenes.front(), dish->level));
    expectSceneSounds(*Director::instance(), dish->scenes.front());
  }
  scheduleOnce([this](float) { LevelRedirect(); }, 0.5f, "LevelRedirect");
}

void LevelScreen::onKeyReleased(int code) {
  if (code != kKeyBack) return;
  Director::instance()->replaceScene(MainScreen::createScene().get(), 0.5);
}

void LevelScreen::LevelRedirect() {
  Director& director = *Director::instance();
  director.audio().stopAllEffects();
  const DishRoute* dish = dishRoute(whichLevel);
  if (RefPtr<Scene> first = dish ? createSceneNamed(dish->scenes.front()) : nullptr) {
    director.replaceScene(first.get(), 1.0);
  }
}
