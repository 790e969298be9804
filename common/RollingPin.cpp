#include "common/RollingPin.h"

#include <cmath>  // Required for: std::atan2

void RollingPin::attach(eng::Sprite* pin, eng::Sprite* ball, eng::Sprite* sheet) {
  pin_ = pin;
  ball_ = ball;
  sheet_ = sheet;
}

float RollingPin::angleTowards(eng::Vec2 dough, eng::Vec2 finger) {
  // atan2 turns anticlockwise from the x axis; the engine's angles turn clockwise, and the pin
  // is drawn upright, a quarter turn from the x axis.
  return std::atan2(finger.y - dough.y, finger.x - dough.x) * -57.29578f + 90;
}

RollingPin::Move RollingPin::move(eng::Vec2 finger) {
  const eng::Vec2 dough = ball_->position();
  if (!pin_->boundingBox().containsPoint(dough)) return Move::kOff;

  // Over the dough the pin stays put and turns with the finger.
  pin_->setRotation(0);
  pin_->setPosition(table_.rollingPlace);
  pin_->setRotation(angleTowards(dough, finger));

  if (dough.distance(finger) < table_.reach && ball_->opacity() == 255) {
    ball_->setOpacity(0);
    sheet_->setScale(table_.firstScale);
    return Move::kSheetLaid;
  }
  if (sheet_->position().distance(finger) < table_.reach && sheet_->opacity() == 255 &&
      sheet_->scaleX() < table_.rolledAbove) {
    sheet_->setScale(static_cast<float>(static_cast<double>(sheet_->scaleX()) + table_.step));
    if (sheet_->scaleX() > table_.rolledAbove) {
      sheet_->setScale(table_.finalScale);
      return Move::kRolledOut;
    }
    return Move::kGrown;
  }
  return Move::kTurned;
}
