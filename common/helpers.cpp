#include "common/helpers.h"

#include <cstdio>

#include "app/globals.h"
#include "common/layout.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/particle_system.h"

namespace {

eng::Audio& audio() { return eng::Director::instance()->audio(); }

unsigned play(const std::string& file) { return audio().playEffect(file, false, 1.0f, 0.0f, 1.0f); }

uint32_t random32() { return eng::Director::instance()->random().next32(); }

// The voice clip in SFX: when it started (game time) and whether it is praise.
double voiceStartedAt = -1;
bool voiceIsPraise = false;
// While the end of a touch is handled: the game time that touch began (else below zero).
double liftOfTouchBegunAt = -1;

double now() { return eng::Director::instance()->time(); }

// A prompt is heard at least past the frame it starts in: whatever else that same frame asks
// (a stop, praise), it plays on; and a finger lifting does not cut a prompt that the touch it
// ends set going. Praise is never kept this way.
bool promptKept(bool lifting) {
  if (SFX == 0 || voiceIsPraise) return false;
  if (voiceStartedAt == now()) return true;
  return lifting && liftOfTouchBegunAt >= 0 && voiceStartedAt >= liftOfTouchBegunAt;
}

void startVoice(const std::string& file, bool praise) {
  SFX = play(file);
  voiceStartedAt = now();
  voiceIsPraise = praise;
}

}  // namespace

eng::Sprite* createSprite(eng::Node* parent, const std::string& picture, eng::Vec2 position,
                          unsigned depth, float scaleX, float scaleY) {
  auto sprite = eng::Sprite::create(picture);
  // The cast turns a depth passed as -1, which arrives as 4294967295, back into -1.
  parent->addChild(sprite.get(), static_cast<int>(depth));
  sprite->setPosition(position);
  sprite->setScale(scaleX, scaleY);
  return sprite.get();
}

void TapEffect(eng::Node* node) {
  const float s = node->scale();
  // The 0.1 is added, not multiplied: a node at 0.5 swells to 0.6, then returns to 0.5.
  node->runAction(
      eng::Sequence::create(eng::ScaleTo::create(0.2, s + 0.1f), eng::ScaleTo::create(0.2, s)));
}

void TapItem() { play("TapItem.mp3"); }

void TapButton() { play("TapButton.mp3"); }

void playSound(const std::string& file) { play(file); }

void playSFX(const std::string& file) {
  // A clip asked for in the frame a prompt starts plays beside it (a bite over "Tap On the
  // Delicious Food"); no scene asks for two prompts in one frame.
  if (!promptKept(false)) audio().stopEffect(SFX);
  startVoice(file, false);
}

void StopSFX() {
  if (!promptKept(liftOfTouchBegunAt >= 0)) audio().stopEffect(SFX);
}

void Appreciation() {
  char file[32];
  std::snprintf(file, sizeof file, "Appreciation%u.mp3", random32() % 13 + 2);
  // Praise would only talk over a prompt that has just begun: it stays silent then.
  if (promptKept(false)) return;
  audio().stopEffect(SFX);
  startVoice(file, true);
}

LiftOfTouch::LiftOfTouch(double touchBegunAt) { liftOfTouchBegunAt = touchBegunAt; }
LiftOfTouch::~LiftOfTouch() { liftOfTouchBegunAt = -1; }

std::string randomSparkleSound() {
  char file[32];
  std::snprintf(file, sizeof file, "Sparkle_%u.mp3", random32() % 3 + 2);
  return file;
}

float random01() { return static_cast<float>(eng::Director::instance()->random().next01()); }

void setParticle(eng::Node* parent, eng::Vec2 position, bool phaseDone) {
  if (!phaseDone) {
    playSound(randomSparkleSound());
    auto sparkles = eng::ParticleSystem::create("ToolCompleteParticle.plist");
    sparkles->setName("ToolCompleteParticle");
    parent->addChild(sparkles.get(), 1000);
    sparkles->setPosition(position);
    return;
  }
  playSound("ViewDone.mp3");
  auto burst = eng::ParticleSystem::create("PhaseCompleteParticle.plist");
  burst->setName("PhaseCompleteParticle");
  parent->addChild(burst.get(), 1000);
  burst->setScaleY(-1);
  // Both heights lie 120 above the design area's top edge: 768 + 120 and 1024 + 120.
  burst->setPosition(lp(eng::Vec2{512, 888}, eng::Vec2{384, 1144}));
}

const std::vector<std::string>& effectPictures() {
  static const std::vector<std::string> pictures = {"particle_star.png"};
  return pictures;
}

void AddBlackPartAtBottom(eng::Node* parent) {
  eng::Director& director = *eng::Director::instance();
  auto band = eng::ColourLayer::create({0, 0, 0, 255}, director.windowSize());
  band->setName("blackPart");
  band->setIgnoreAnchorForPosition(false);
  band->setGlobalZOrder(10000);
  // The anchor at the top middle makes the position the band's upper edge, so doubling its size
  // grows it down and sideways, not up over the props.
  band->setAnchorPoint({0.5f, 1.0f});
  band->setPosition(lp(512.0f, 384.0f), isIphone5 ? -130.0f : 0.0f);
  band->setScale(2.0f);
  parent->addChild(band.get());
}
