// The frame every cooking step and the eating view stand on.
//
// Set-up, in order (init()): squeeze for tall screens, advert request and the black band, the
// background; then the scene's own props (createAll(), createPanel()) and its intro (intro());
// touches are registered after the start delay; the settings row last.
//
// Touch: once registered, every touch that begins is claimed. The point is taken into the
// layer's space (which undoes the squeeze) and kept in `touchPoint`. The settings row is tested
// first (menu, video, replay, then the camera unless the scene tests it later itself); then the
// scene's own touchBegan() runs, unless the scene asked that a settings hit ends the handling.
// A cancelled touch ends like a lifted one.
//
// Moving on: a finished step hands over to the scene after it in the dish being made (moveOn(),
// or stepDone() with the step-done burst first); the dish routes say which scene that is. The
// pictures of the burst and the sparkles, then those of that scene, are read while this one
// plays, one a frame once its fade is over, so that the frame it moves on in has none to read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/PicturesAhead.h"
#include "engine/event_dispatch.h"
#include "engine/node.h"
#include "engine/sprite.h"

class Panel;

class StepScene : public eng::Layer {
 public:
  // The values a scene gives its frame.
  struct Frame {
    const char* name = "";         // the class name: in the log and in the dish routes
    float startDelay = 2;          // seconds before touches and keys are heard
    bool replay = false;           // the eating view's replay button in place of next
    bool cameraInRow = true;       // the camera is tested right after the other buttons
    bool settingsHitEnds = false;  // a settings-button hit ends the touch's handling
    bool cameraCaptures = false;   // the camera also saves a picture of the screen
    int firstTouchEnd = 0;         // the number the debug line gives the first touch end
  };

  // Dragged props ride this far above the finger, over everything else on the counter.
  static constexpr float kLift = 100;
  static constexpr int kDragDepth = 10;

  explicit StepScene(Frame frame) : frame_(frame), touchEnds_(frame.firstTouchEnd) {}

  // The set-up, in the frame's order. The engine's layer set-up cannot fail, so it is true.
  bool init();

  // Touch listener (begins, moves, ends, cancels) and back-key listener. Scenes that start a
  // prompt here call this first.
  virtual void setTouchRegister();
  // Touch off now and back on after t seconds (a pending re-enable is dropped).
  void HoldTouchOFF(float t);
  void DisableTouch();
  void EnableTouch();

  // A looping effect of this scene (the knife's chopping, a sizzle): it plays until stopLoop(),
  // and at the latest until the scene leaves, whichever way it leaves (back key, menu button,
  // moving on). Returns the effect's id.
  unsigned playLoop(const std::string& file);
  void stopLoop(unsigned id);
  // The loops still playing, oldest first.
  const std::vector<unsigned>& loops() const { return loops_; }

  eng::TouchListener* touchListener() const { return touchListener_; }
  // The squares and points a carried prop is dropped on, by name (for the layout check).
  const std::vector<std::pair<std::string, eng::Rect>>& dropTargets() const { return targets_; }

  // The back key is not taken now: the background runs an action (the 2 s a back press waits
  // before it leaves, or a timer a scene keeps on it).
  bool backKeyGuarded() const;

 protected:
  // The scene's own props, then its panel of items on offer (none by default).
  virtual void createAll() = 0;
  virtual void createPanel() {}
  // What the scene does as it opens, while touches are still off: its intro actions, the first
  // item on offer and its prompt. Nothing by default.
  virtual void intro() {}

  // What most scenes do first when a touch ends: the voice prompt stops, and so does whatever
  // runs on the background (which also lifts the back key's guard).
  void quietTouchEnd();

  // The step is done: the scene after this one in the dish being made replaces it through a
  // 1 s fade. A dish that does not come this way names none, and the scene stays.
  void moveOn();
  // The step-done burst rains down over this scene, then moveOn().
  void stepDone();
  // Names a drop target of the scene (a point is a rectangle of no size); returns it.
  eng::Rect dropTarget(const std::string& name, eng::Rect target);

  // The scene's own touch handling, with the point in layer space (also in `touchPoint`).
  virtual void touchBegan(eng::Vec2 /*p*/) {}
  virtual void touchMoved(eng::Vec2 /*p*/) {}
  // By default a touch's end is the end of a drag.
  virtual void touchEnded(eng::Vec2 /*p*/) { toolTouchEnd(); }
  // Ends a drag: what the finger carried goes back (the scene says how). Nothing by default.
  virtual void toolTouchEnd() {}
  // A drag of panel item i ended away from its target: touch is off for 0.5 s, and the item stops
  // what it is doing and flies home.
  void letGo(const Panel& panel, int i);

  // The camera test, for scenes that run it after some of their own props. True on a hit.
  bool cameraHit(eng::Vec2 p);
  // Renders the layer unsqueezed and without the settings buttons into "saveImage.png" in the
  // writable directory, then hands it to the gallery.
  void captureScreen();
  // The eating view's replay button was hit (after its tap sound and advert).
  virtual void replayTapped() {}
  // Back to the dish menu, through a fade (the level screen). The scene's loops stop at once.
  void goToLevelScreen(double fade);
  // The scene is on its way out (menu or replay pressed): it takes no further touch or key (touch
  // goes off as the pressing touch ends), and no pending hold-off turns touch back on.
  void leave();
  bool leaving() const { return leaving_; }
  // Leaving the screen ends every loop it started.
  void onExit() override;

  eng::Sprite* background = nullptr;
  eng::Sprite* menuButton = nullptr;
  eng::Sprite* videoButton = nullptr;
  eng::Sprite* cameraButton = nullptr;
  eng::Sprite* nextButton = nullptr;  // the replay button in the eating view
  eng::Vec2 touchPoint;

 private:
  bool onTouchBegan(eng::Touch* touch);
  void onTouchMoved(eng::Touch* touch);
  void onTouchEnded(eng::Touch* touch);
  void onKeyReleased(int code);
  // Frame set-up steps before the scene's props: squeeze, advert, black band, background.
  void initFrame();
  // Schedules setTouchRegister() after the start delay.
  void scheduleTouchRegister();
  // The settings row, next (or replay) last at scale 0.
  void addSettingsRow();
  // The settings row before the scene's props; true if a button was hit.
  bool settingsHit(eng::Vec2 p);

  Frame frame_;
  eng::TouchListener* touchListener_ = nullptr;
  eng::KeyListener* keyListener_ = nullptr;
  int touchEnds_ = 0;
  double touchBegunAt_ = 0;  // game time the current (or last) touch began
  std::vector<unsigned> loops_;
  std::vector<std::pair<std::string, eng::Rect>> targets_;
  bool leaving_ = false;
  // The pictures of the screen to come: the next step's while this one plays, the level
  // screen's once the menu button is pressed.
  PicturesAhead ahead_;
};
