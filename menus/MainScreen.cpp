#include "menus/MainScreen.h"

#include "app/BridgeClass.h"
#include "app/VoiceLanguage.h"
#include "app/globals.h"
#include "common/helpers.h"
#include "common/layout.h"
#include "common/scene_factory.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/particle_cache.h"
#include "engine/particle_system.h"
#include "menus/LevelScreen.h"

using namespace eng;

namespace {
// How long a parent holds the title to switch the voice's language.
constexpr float kTitleHoldSeconds = 3;
}  // namespace

RefPtr<Scene> MainScreen::createScene() { return makeScene<MainScreen>("MainScreen"); }

// The store is flushed first, because nothing should be left unsaved once the director ends the
// program.
void quitGame() {
  Director& director = *Director::instance();
  director.store().flush();
  director.end();
}

bool MainScreen::init() {
  whichLevel = 0;
  squeezeForTallScreen(this);
  BridgeClass::RequestFullScreenAd();
  createProps();

  Audio& audio = Director::instance()->audio();
  if (Music == 1) {
    audio.setMusicVolume(0.5f);
  } else {
    audio.setMusicVolume(0);
    audio.setEffectsVolume(0);
  }

  startIdleAnimations();
  startEntrance();
  scheduleTouchRegister();
  readPackAhead();
  return true;
}

void MainScreen::readPackAhead() {
  // What every later screen's set-up would otherwise do in the frame it opens in (each particle
  // file parsed, each picture's chunks checked), a little a frame while this screen shows, from
  // its fourth frame (the first ones show the game): a particle file one frame, about 16 KB of
  // pictures the next. About two seconds in all, once a run, by the time play can be pressed.
  constexpr size_t kPictureBytesAFrame = 16 * 1024;
  schedule(
      [this](float) {
        if (++aheadFrames < 4) return;
        TextureCache& textures = Director::instance()->textures();
        if (picturesAhead && (aheadFrames % 2 == 0 || !particlesAhead))
          picturesAhead = textures.checkAhead(kPictureBytesAFrame);
        else if (particlesAhead)
          particlesAhead = loadParticleDefinitionsAhead(1);
        if (!picturesAhead && !particlesAhead) unschedule("readPackAhead");
      },
      0, "readPackAhead");
}

void MainScreen::createProps() {
  background = createSprite(this, "MS_background.png", designCentre(), 0);
  background->setName("background");
  title = createSprite(this, "Ms_title.png", {60, 1866 + kTallScreenOffset}, 3);
  title->setName("title");
  title->setAnchorPoint({0.5f, 1.0f});
  // The buttons start 1700 to the right of their resting places, the distance `startEntrance`
  // moves them back: play goes from 2209 to 509.
  play = createSprite(this, "MS_play-button.png", {2209, 355}, 7);
  play->setName("play");
  cart = createSprite(this, "MS_Thela.png", lp(Vec2{1700, 304}, Vec2{1700, 432}), 1);
  cart->setName("cart");
  // As children of the cart the tyres travel with it; depth -1 draws them behind its body.
  leftTyre = createSprite(cart, "MS_Tyre.png", {172, 129}, -1);
  leftTyre->setName("leftTyre");
  rightTyre = createSprite(cart, "MS_Tyre.png", {476, 129}, -1);
  rightTyre->setName("rightTyre");
  moreApps = createSprite(this, "more-appss.png", {1932, 219}, 5);
  moreApps->setName("moreApps");
  // In portrait the share button comes to rest at the right edge (x 718) rather than beyond it.
  share = createSprite(this, "share.png", lp(Vec2{2487, 220}, Vec2{2418, 220}), 5);
  share->setName("share");
  sound = createSprite(this, Music == 1 ? "Sound-On.png" : "Sound-OFF.png", {2202, 217}, 5);
  sound->setName("sound");

  // These 5 s turns outlast the cart's arrival at 4 s, and until they end a tap on the cart does
  // nothing.
  leftTyre->runAction(RotateBy::create(5, 360));
  rightTyre->runAction(RotateBy::create(5, -360));
}

void MainScreen::startIdleAnimations() {
  const Vec2 top = lp(Vec2{512, 768}, Vec2{384, 1024});
  // The pulses take 1 s and the pause starts from 5 s, so the first jump comes after the entrance
  // has ended at 4.8 s. It lands on the title's resting point, making later rounds a hop on the
  // spot. The random pause is drawn once and repeats unchanged.
  title->runAction(RepeatForever::create(Sequence::create(
      ScaleTo::create(0.2, 1.0f), ScaleTo::create(0.2, 1.2f), ScaleTo::create(0.2, 1.0f),
      ScaleTo::create(0.2, 1.2f), ScaleTo::create(0.2, 1.0f), DelayTime::create(5 + 3 * random01()),
      JumpTo::create(1.0, top, 80, 2))));

  // Changes scale and angle but not position, so it can run during the entrance move; each round
  // ends at scale 1 and angle 0.
  play->runAction(RepeatForever::create(Sequence::create(
      ScaleTo::create(0.2, 0.9f), ScaleTo::create(0.2, 1.1f), ScaleTo::create(0.2, 1.0f),
      RotateTo::create(0.2, -5), RotateTo::create(0.2, 5), RotateTo::create(0.2, 0),
      DelayTime::create(5 + 3 * random01()))));

  {
    const float a1 = 1 + 4 * random01(), d1 = 1 + random01();
    const float a2 = 1 + 4 * random01(), d2 = 1 + random01();
    moreApps->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(d1, a1), RotateTo::create(d2, -a2))));
  }
  // Each button draws its own angles and times, so the two swing out of step.
  for (Sprite* button : {share, sound}) {
    const float a1 = 1 + 4 * random01(), d1 = 0.2f + 0.8f * random01();
    const float a2 = 1 + 4 * random01(), d2 = 0.2f + 0.8f * random01();
    button->runAction(RepeatForever::create(Sequence::create(
        RotateTo::create(d1, a1), RotateTo::create(d2, -a2), RotateTo::create(1.0, 0))));
  }
}

void MainScreen::startEntrance() {
  const Vec2 top = lp(Vec2{512, 768}, Vec2{384, 1024});
  // The cart needs 1 + 3 = 4 s to arrive, so the title drops in just as it stops.
  title->runAction(Sequence::create(DelayTime::create(4),
                                    EaseElasticOut::create(JumpTo::create(0.8, top, 50, 1), 0.8)));
  cart->runAction(Sequence::create(DelayTime::create(1),
                                   MoveTo::create(3, lp(Vec2{512, 304}, Vec2{384, 432}))));
  for (Sprite* button : {play, moreApps, share, sound}) {
    button->runAction(Sequence::create(DelayTime::create(1), MoveBy::create(3, Vec2{-1700, 0})));
  }
}

// [SECTION] Touches -----------------------------------------------------------------------------

bool MainScreen::onTouchBegan(Touch* touch) {
  touchPoint = convertToNodeSpace(touch->location);
  const Vec2 p = touchPoint;
  if (play->boundingBox().containsPoint(p)) {
    playTapped();
  } else if (moreApps->boundingBox().containsPoint(p)) {
    TapItem();
    TapEffect(moreApps);
    HoldTouchOFF(0.5f);
    BridgeClass::openURL();
  } else if (share->boundingBox().containsPoint(p)) {
    TapItem();
    TapEffect(share);
    HoldTouchOFF(0.5f);
    const float sy = scaleY();
    BridgeClass::openShareDialog();
    setScaleY(sy);
  } else if (sound->opacity() == 255 && sound->boundingBox().containsPoint(p)) {
    soundTapped();
  } else if (title->opacity() == 255 && title->boundingBox().containsPoint(p)) {
    titleTapped();
    // A child taps; only a finger held still on the title, long after the tap's reaction,
    // switches the language.
    touchOnTitle = true;
    scheduleOnce([this](float) { titleHeld(); }, kTitleHoldSeconds, "titleHeld");
  } else if (cart->boundingBox().containsPoint(p)) {
    if (leftTyre->numberOfRunningActions() == 0) {
      leftTyre->runAction(RotateBy::create(5, 360));
      rightTyre->runAction(RotateBy::create(5, -360));
    }
  }
  return true;
}

void MainScreen::onTouchMoved(Touch* touch) {
  touchPoint = convertToNodeSpace(touch->location);
  if (touchOnTitle && !title->boundingBox().containsPoint(touchPoint)) touchOnTitle = false;
}

void MainScreen::onTouchEnded(Touch* touch) {
  touchPoint = convertToNodeSpace(touch->location);
  touchOnTitle = false;
  unschedule("titleHeld");
}

void MainScreen::onKeyReleased(int code) {
  // The background's actions serve as the busy flag: the delay below or a pending Play change
  // makes further back keys do nothing.
  if (code != kKeyBack || background->numberOfRunningActions() > 0) return;
  background->runAction(DelayTime::create(0.5));
  quitGame();
}

void MainScreen::playTapped() {
  playSound(randomSparkleSound());
  HoldTouchOFF(2);
  setParticle(this, play->position(), false);
  // The level screen opens in 0.5 s: its pictures are read meanwhile.
  ahead.start(this, LevelScreen::pictures());
  background->runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([] {
                                           Director::instance()->replaceScene(
                                               LevelScreen::createScene().get(), 1.0);
                                         })));
}

void MainScreen::soundTapped() {
  // Opacity 254 marks the button busy until its half-second fade back to 255.
  sound->setOpacity(254);
  sound->runAction(FadeIn::create(0.5));
  TapItem();
  TapEffect(sound);
  Audio& audio = Director::instance()->audio();
  if (Music == 1) {
    Music = 0;
    sound->setPicture("Sound-OFF.png");
    audio.setMusicVolume(0);
    audio.setEffectsVolume(0);
  } else {
    Music = 1;
    sound->setPicture("Sound-On.png");
    audio.setMusicVolume(0.5f);
    // Effects need their volume back too, since both switching off and a muted `init` set it to 0.
    audio.setEffectsVolume(1.0f);
  }
}

void MainScreen::titleHeld() {
  if (!touchOnTitle) return;
  touchOnTitle = false;
  switchVoiceLanguage(Director::instance()->store());
  // The new language says so at once.
  setParticle(this, title->position(), false);
  playSFX("Appreciation2.mp3");
}

void MainScreen::titleTapped() {
  // Opacity 254 marks the title busy for its 2 s reaction.
  title->setOpacity(254);
  auto firework = ParticleSystem::create("firework_01_pink.plist");
  firework->setName("firework");
  firework->setPosition(designCentre());
  // Depth 100 puts the firework above the props, whose highest depth is 7.
  addChild(firework.get(), 100);
  playSound("TitleTap.mp3");
  title->runAction(
      Spawn::create(EaseElasticOut::create(ScaleTo::create(0.2, 0.5f), 0.2),
                    Sequence::create(DelayTime::create(0),
                                     EaseElasticOut::create(ScaleTo::create(0.5, 1.0f), 0.5))));
  // A fade of zero length sets the opacity straight to 255, which lets `onTouchBegan` accept the
  // title again.
  title->runAction(Sequence::create(DelayTime::create(2), FadeIn::create(0)));
}
