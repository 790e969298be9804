// What the main screen and the level screen share: their listeners come 2 s after set-up, and
// holding touch off switches the engine's whole event dispatch (touches and keys alike).
#pragma once

#include "engine/event_dispatch.h"
#include "engine/node.h"

class MenuLayer : public eng::Layer {
 public:
  virtual bool init() = 0;

  // Touch listener (begins, moves, ends, cancels) and key listener.
  void setTouchRegister();
  // Dispatch off now and on again after t seconds (a pending re-enable is dropped first).
  void HoldTouchOFF(float t);
  void DisableTouch();
  void EnableTouch();

 protected:
  void scheduleTouchRegister() {
    scheduleOnce([this](float) { setTouchRegister(); }, 2.0f, "setTouchRegister");
  }
  virtual bool onTouchBegan(eng::Touch* touch) = 0;
  virtual void onTouchMoved(eng::Touch* touch) = 0;
  virtual void onTouchEnded(eng::Touch* touch) = 0;
  virtual void onKeyReleased(int code) = 0;
};
