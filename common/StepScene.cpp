#include "common/StepScene.h"

#include "app/BridgeClass.h"
#include "app/globals.h"
#include "common/Panel.h"
#include "common/dish_routes.h"
#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_texture.h"

bool StepScene::init() {
  initFrame();
  createAll();
  createPanel();
  intro();
  scheduleTouchRegister();
  addSettingsRow();
  // While this step plays it reads the pictures of its sparkles and its step-done burst, then
  // those of the step after it in the dish being made: the frame it finishes in, which makes
  // that step, reads none.
  std::vector<std::string> ahead = effectPictures();
  if (const char* next = successorOf(frame_.name, whichLevel)) {
    const std::vector<std::string> nextOnes = picturesOfScreen(next, whichLevel);
    ahead.insert(ahead.end(), nextOnes.begin(), nextOnes.end());
  }
  ahead_.start(this, std::move(ahead));
  return true;
}

void StepScene::initFrame() {
  squeezeForTallScreen(this);
  BridgeClass::RequestFullScreenAd();
  AddBlackPartAtBottom(this);
  background = createSprite(this, "Bhel_bg.png", designCentre(), 0);
  background->setName("background");
}

eng::Rect StepScene::dropTarget(const std::string& name, eng::Rect target) {
  for (auto& [n, box] : targets_) {
    if (n == name) return box = target;
  }
  targets_.emplace_back(name, target);
  return target;
}

void StepScene::scheduleTouchRegister() {
  scheduleOnce([this](float) { setTouchRegister(); }, frame_.startDelay, "setTouchRegister");
}

void StepScene::addSettingsRow() {
  // The row hugs the left edge (the next button the right one), 60 and 160 in from it before
  // the edge offset.
  const float left = edgeOffset(), right = lp(964.0f, 708.0f) + edgeOffset();
  // In both orientations the row sits 60 below the top edge: 768 - 708 in landscape, 1024 - 964 in
  // portrait.
  const float top = lp(708.0f, 964.0f);
  menuButton = createSprite(this, "setting_Menu.png", {60 - left, top}, 100);
  menuButton->setName("menu");
  videoButton = createSprite(this, "video ads.png", {160 - left, top}, 100);
  videoButton->setName("video");
  cameraButton = createSprite(this, "Setting_Camera.png", {60 - left, top - 100}, 100);
  cameraButton->setName("camera");
  nextButton = createSprite(this, frame_.replay ? "setting_Replay.png" : "setting_next.png",
                            {right, top}, 100);
  nextButton->setName(frame_.replay ? "replay" : "next");
  nextButton->setScale(0);
}

// [SECTION] Listeners ---------------------------------------------------------------------------

void StepScene::setTouchRegister() {
  auto touch = eng::TouchListener::create();
  touch->onBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
  touch->onMoved = [this](eng::Touch* t) { onTouchMoved(t); };
  touch->onEnded = [this](eng::Touch* t) { onTouchEnded(t); };
  // A touch the system breaks off ends like a lifted finger, so a drag in progress is still
  // finished by touchEnded.
  touch->onCancelled = [this](eng::Touch* t) { onTouchEnded(t); };
  eng::Director::instance()->events().addListener(touch.get(), this);
  touchListener_ = touch.get();

  auto keys = eng::KeyListener::create();
  keys->onKeyReleased = [this](int code) { onKeyReleased(code); };
  eng::Director::instance()->events().addListener(keys.get(), this);
  keyListener_ = keys.get();
}

void StepScene::HoldTouchOFF(float t) {
  DisableTouch();
  // The latest hold replaces the one before. A hold of 1 s followed half a second later by one of
  // 2 s gives touch back 2.5 s after the first call, not after 1 s.
  unschedule("EnableTouch");
  scheduleOnce([this](float) { EnableTouch(); }, t, "EnableTouch");
}

void StepScene::DisableTouch() {
  if (touchListener_) touchListener_->setEnabled(false);
}

void StepScene::EnableTouch() {
  // Once leave() has run this does nothing, so a scene's own late call cannot bring touch back
  // during the way out.
  if (touchListener_ && !leaving_) touchListener_->setEnabled(true);
}

void StepScene::leave() {
  leaving_ = true;
  unschedule("EnableTouch");
  // The touch that pressed the button still ends here (and writes its line); touch goes off then.
}

// [SECTION] Touches -----------------------------------------------------------------------------

bool StepScene::onTouchBegan(eng::Touch* touch) {
  touchPoint = convertToNodeSpace(touch->location);
  touchBegunAt_ = eng::Director::instance()->time();
  if (settingsHit(touchPoint) && (frame_.settingsHitEnds || leaving_)) return true;
  touchBegan(touchPoint);
  return true;
}

void StepScene::onTouchMoved(eng::Touch* touch) {
  touchPoint = convertToNodeSpace(touch->location);
  if (!leaving_) touchMoved(touchPoint);
}

void StepScene::onTouchEnded(eng::Touch* touch) {
  touchPoint = convertToNodeSpace(touch->location);
  eng::logDebug("pos[%d]=Vec2(%0.2f,%0.2f);", touchEnds_++, touchPoint.x, touchPoint.y);
  if (leaving_) {
    DisableTouch();
    return;
  }
  LiftOfTouch lift(touchBegunAt_);
  touchEnded(touchPoint);
}

bool StepScene::settingsHit(eng::Vec2 p) {
  if (menuButton && menuButton->boundingBox().containsPoint(p)) {
    TapButton();
    leave();
    // The level screen opens once the button's press is over: its pictures are read meanwhile.
    ahead_.start(this, picturesOfScreen("LevelScreen", whichLevel));
    menuButton->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.2, 0.9f), eng::ScaleTo::create(0.2, 1.0f),
                              eng::CallFunc::create([this] { goToLevelScreen(1.0); })));
    return true;
  }
  if (videoButton && videoButton->boundingBox().containsPoint(p)) {
    TapButton();
    BridgeClass::ShowRewardedVideo();
    return true;
  }
  // The next button of a step scene sits at scale 0 and has nothing to do; only the eating
  // view's replay button, once enlarged, acts.
  if (frame_.replay && nextButton && nextButton->scale() > 0 &&
      nextButton->boundingBox().containsPoint(p)) {
    TapButton();
    leave();
    BridgeClass::ShowFullScreenAd();
    replayTapped();
    return true;
  }
  return frame_.cameraInRow && cameraHit(p);
}

bool StepScene::cameraHit(eng::Vec2 p) {
  if (!cameraButton || !cameraButton->boundingBox().containsPoint(p)) return false;
  playSound("camera.mp3");
  cameraButton->runAction(
      eng::Sequence::create(eng::ScaleTo::create(0.2, 0.9f), eng::ScaleTo::create(0.2, 1.0f)));
  if (frame_.cameraCaptures) captureScreen();
  return true;
}

// [SECTION] Loops -------------------------------------------------------------------------------

unsigned StepScene::playLoop(const std::string& file) {
  const unsigned id = eng::Director::instance()->audio().playEffect(file, true, 1.0f, 0.0f, 1.0f);
  loops_.push_back(id);
  return id;
}

void StepScene::stopLoop(unsigned id) {
  // Removing the id here is what lets the loops in onExit() and goToLevelScreen() end. The id is a
  // copy because they pass loops_.front(), an element this erase overwrites or removes.
  std::erase(loops_, id);
  eng::Director::instance()->audio().stopEffect(id);
}

void StepScene::onExit() {
  while (!loops_.empty()) stopLoop(loops_.front());
  Layer::onExit();
}

// [SECTION] Back key, screen capture, moving on -------------------------------------------------

void StepScene::onKeyReleased(int code) {
  if (code != eng::kKeyBack || leaving_) return;
  if (backKeyGuarded()) return;
  // The 2 s delay on the background is the guard against a second back press.
  background->runAction(eng::DelayTime::create(2.0));
  goToLevelScreen(0.5);
}

void StepScene::letGo(const Panel& panel, int i) {
  HoldTouchOFF(0.5);
  panel.item(i)->stopAllActions();
  panel.sendHome(i);
}

bool StepScene::backKeyGuarded() const { return background->numberOfRunningActions() > 0; }

void StepScene::quietTouchEnd() {
  background->stopAllActions();
  StopSFX();
}

void StepScene::goToLevelScreen(double fade) {
  while (!loops_.empty()) stopLoop(loops_.front());
  eng::Director::instance()->replaceScene(createSceneNamed("LevelScreen").get(), fade);
}

void StepScene::moveOn() {
  const char* next = successorOf(frame_.name, whichLevel);
  if (eng::RefPtr<eng::Scene> scene = next ? createSceneNamed(next) : nullptr) {
    eng::Director::instance()->replaceScene(scene.get(), 1.0);
  }
}

void StepScene::stepDone() {
  setParticle(this, {}, true);
  moveOn();
}

void StepScene::captureScreen() {
  const eng::Size design = lp(eng::Size{1024, 768}, eng::Size{768, 1024});
  eng::RenderTexture target(static_cast<int>(design.width), static_cast<int>(design.height));

  eng::Sprite* buttons[] = {menuButton, videoButton, nextButton, cameraButton};
  for (eng::Sprite* b : buttons) b->setVisible(false);
  const float sx = scaleX(), sy = scaleY();
  // The picture is drawn at scale 1 to match the design-sized target, whatever scale the layer has
  // on screen. Scale and buttons are put back before the result is checked, so a failed capture
  // restores them too.
  setScale(1.0f);

  target.begin();
  target.draw(this);
  const bool drawn = target.end();

  setScale(sx, sy);
  for (eng::Sprite* b : buttons) b->setVisible(true);

  if (!drawn || !target.saveToFile("saveImage.png")) {
    eng::logWarning("screen capture failed; nothing handed to the gallery");
    return;
  }
  BridgeClass::saveToGallary("saveImage.png");
}
