/*
 * Builds props and plays feedback sounds through the engine's Director. Short effects such as taps
 * and sparkles are started and forgotten. Voice clips share the effect id in SFX: starting one
 * stops the id held there and stores its own, so a new voice replaces the last.
 */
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
  audio().stopEffect(SFX);
  SFX = play(file);
}

void StopSFX() { audio().stopEffect(SFX); }

void Appreciation() {
  audio().stopEffect(SFX);
  char file[32];
  // The remainder is 0 to 12, so a draw of 27 leaves 1 and plays number 3.
  std::snprintf(file, sizeof file, "Appreciation%u.mp3", random32() % 13 + 2);
  SFX = play(file);
}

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
