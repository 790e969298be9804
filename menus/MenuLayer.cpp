/*
 * Passes touch and key events on to the derived screen's handlers, and switches event dispatch off
 * and, by a named timer on this layer, on again.
 */
#include "menus/MenuLayer.h"

#include "engine/director.h"

void MenuLayer::setTouchRegister() {
  eng::EventDispatcher& events = eng::Director::instance()->events();
  auto touch = eng::TouchListener::create();
  touch->onBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
  touch->onMoved = [this](eng::Touch* t) { onTouchMoved(t); };
  touch->onEnded = [this](eng::Touch* t) { onTouchEnded(t); };
  // A cancelled touch counts as a lifted finger, so an interrupted carousel drag still snaps to a
  // dish.
  touch->onCancelled = [this](eng::Touch* t) { onTouchEnded(t); };
  events.addListener(touch.get(), this);
  auto keys = eng::KeyListener::create();
  keys->onKeyReleased = [this](int code) { onKeyReleased(code); };
  events.addListener(keys.get(), this);
}

void MenuLayer::HoldTouchOFF(float t) {
  DisableTouch();
  // Otherwise an earlier, shorter hold would end this one early.
  unschedule("EnableTouch");
  scheduleOnce([this](float) { EnableTouch(); }, t, "EnableTouch");
}

void MenuLayer::DisableTouch() { eng::Director::instance()->events().setEnabled(false); }

void MenuLayer::EnableTouch() { eng::Director::instance()->events().setEnabled(true); }
