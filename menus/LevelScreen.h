// The dish carousel: four dishes on a strip that the player drags; the dish nearest the centre
// is full size, the others shrink with their distance. A tap on the centred dish starts it.
#pragma once

#include <string>
#include <vector>

#include "common/PicturesAhead.h"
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
  // Every picture the set-up shows, in this window's orientation (a screen that opens this one
  // reads them ahead).
  static std::vector<std::string> pictures();

  static constexpr float kSpacing = 450;
  // A portrait window is narrower than a card: there the cards are drawn at three quarters of
  // their size and stand closer, so that the next dish peeps in at the edge, and a row of the
  // four dishes in small under the strip, with arrows either side, shows where the centred one
  // lies among them and that there are more to drag in.
  static constexpr float kPortraitSpacing = 330;
  static constexpr double kPortraitCardScale = 0.75;

 private:
  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void onKeyReleased(int code) override;

  // An icon's position in the screen layer's space.
  eng::Vec2 iconPosition(int i) const;
  // The icon nearest the design centre (below 1000 units), or -1.
  int nearestIcon() const;

  float spacing() const;
  double cardScale() const;
  // The row of small dishes and its arrows (portrait only), lit for the dish nearest the centre.
  void addDishRow();
  void lightDishRow();

  eng::Layer* strip = nullptr;
  std::vector<eng::Sprite*> icons;
  std::vector<eng::Sprite*> marks;  // the small dishes, portrait only
  eng::Sprite* moreLeft = nullptr;
  eng::Sprite* moreRight = nullptr;
  eng::Sprite* background = nullptr;
  eng::Sprite* home = nullptr;
  eng::Vec2 touchPoint, touchStart;
  float dragOffset = 0;
  PicturesAhead ahead;  // the tapped dish's first step's, while it waits to open
};
