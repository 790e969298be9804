// Small helpers every screen uses to build props and to give feedback.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/sprite.h"

// Creates a sprite, adds it to parent at depth (pass -1 to put it behind its parent), places it
// and scales it.
eng::Sprite* createSprite(eng::Node* parent, const std::string& picture, eng::Vec2 position,
                          unsigned depth, float scaleX = 1, float scaleY = 1);

// A tap pulse: up by 0.1 of the node's scale now over 0.2 s, then back over 0.2 s.
void TapEffect(eng::Node* node);
void TapItem();
void TapButton();
// Fire and forget; the current voice clip goes on.
void playSound(const std::string& file);
// The one voice clip: stops the current one, then plays this one.
//
// A prompt (a clip of playSFX) that has just started is heard: nothing asked in the frame it
// starts stops it, whatever order a step or a change of scene makes its calls in. A stop that
// same frame does nothing, praise that same frame stays silent, and a clip that same frame plays
// beside it. Neither does the end of a touch cut a prompt that started while that touch was
// down (the prompt the child's own move set going). Praise has no such guard.
void playSFX(const std::string& file);
void StopSFX();
// Random praise "Appreciation2.mp3" .. "Appreciation14.mp3", as the current voice clip.
void Appreciation();
// While one lives, stops come from the end of a touch that began at `touchBegunAt` (game time).
class LiftOfTouch {
 public:
  explicit LiftOfTouch(double touchBegunAt);
  ~LiftOfTouch();
  LiftOfTouch(const LiftOfTouch&) = delete;
  LiftOfTouch& operator=(const LiftOfTouch&) = delete;
};
// Sparkles where a tool or ingredient finished (phaseDone false), or the step-done burst raining
// down from above the top centre (phaseDone true; the position is not used then).
void setParticle(eng::Node* parent, eng::Vec2 position, bool phaseDone);
// The pictures those two show (a step may show either at any time).
const std::vector<std::string>& effectPictures();
// A black band under the design area, drawn above everything, hiding what the tall-screen
// squeeze uncovers.
void AddBlackPartAtBottom(eng::Node* parent);

// A random "Sparkle_2.mp3" .. "Sparkle_4.mp3".
std::string randomSparkleSound();
// A uniform draw in [0, 1) from the platform random source.
float random01();
