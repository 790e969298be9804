// The dish carousel: four dishes on a strip that the player drags; the dish nearest the centre
// is full size, the others shrink with their distance. A tap on the centred dish starts it.
#pragma once

#include <vector>

#include "engine/node.h"
#include "engine/sprite.h"
#include "menus/MenuLayer.h"

class LevelScreen : public MenuLayer {
 public:
  static eng::RefPtr<eng::Scene> createScene();
  bool init() override;
  void update(float dt) override;

  // Opens the first scene of the dish in `whichLevel`.
  void LevelRedirect();

  static constexpr float kSpacing = 450;

 private:
  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void onKeyReleased(int code) override;

  // An icon's position in the screen layer's space.
  eng::Vec2 iconPosition(int i) const;
  // The icon nearest the design centre (below 1000 units), or -1.
  int nearestIcon() const;

  eng::Layer* strip = nullptr;
  std::vector<eng::Sprite*> icons;
  eng::Sprite* background = nullptr;
  eng::Sprite* home = nullptr;
  eng::Vec2 touchPoint, touchStart;
  float dragOffset = 0;
};
