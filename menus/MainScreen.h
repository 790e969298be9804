// The first screen: the title drops in, the cart rolls in with its buttons, and everything
// wobbles gently. Play opens the dish carousel; the back key quits. A parent who holds the title
// for three seconds switches the game's voice to the next language.
#pragma once

#include "common/PicturesAhead.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "menus/MenuLayer.h"

class MainScreen : public MenuLayer {
 public:
  static eng::RefPtr<eng::Scene> createScene();
  bool init() override;

 private:
  void createProps();
  // The pack's particle files and pictures, read and checked ahead while this screen shows.
  void readPackAhead();
  void startIdleAnimations();
  void startEntrance();

  bool onTouchBegan(eng::Touch* touch) override;
  void onTouchMoved(eng::Touch* touch) override;
  void onTouchEnded(eng::Touch* touch) override;
  void onKeyReleased(int code) override;

  void playTapped();
  void soundTapped();
  void titleTapped();
  // The finger has stayed on the title since it came down: the next language speaks.
  void titleHeld();

  eng::Sprite* background = nullptr;
  eng::Sprite* title = nullptr;
  eng::Sprite* play = nullptr;
  eng::Sprite* cart = nullptr;
  eng::Sprite* leftTyre = nullptr;
  eng::Sprite* rightTyre = nullptr;
  eng::Sprite* moreApps = nullptr;
  eng::Sprite* share = nullptr;
  eng::Sprite* sound = nullptr;
  // readPackAhead(): its frames so far, and whether pictures and particle files are left.
  int aheadFrames = 0;
  bool picturesAhead = true, particlesAhead = true;
  // The level screen's pictures, read once play is pressed.
  PicturesAhead ahead;
  eng::Vec2 touchPoint;
  bool touchOnTitle = false;  // the touch now down began on the title and has not left it
};

// Flushes the store and ends the program (status 0).
void quitGame();
