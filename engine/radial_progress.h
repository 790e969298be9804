// A picture shown as a clockwise sweep: the food on the plate that is eaten bite by bite.
//
// [SECTION] RadialProgress
// [SECTION] ProgressTo
//
// Only the part of the picture swept clockwise from twelve o'clock about its centre, over
// percentage() % of a full turn, is drawn: 100 shows all of it, 0 nothing, 25 the top-right
// quarter. It is a Sprite (anchored at its centre, content size = picture size) that draws only
// the swept part.
#pragma once

#include <string>

#include "engine/action.h"
#include "engine/sprite.h"

namespace eng {

// [SECTION] RadialProgress -----------------------------------------------------------------------

class RadialProgress : public Sprite {
 public:
  explicit RadialProgress(const std::string& picture) : Sprite(picture) {}
  static RefPtr<RadialProgress> create(const std::string& picture) {
    return make<RadialProgress>(picture);
  }

  float percentage() const { return percentage_; }
  // Clamped to 0..100.
  void setPercentage(float percent);

  // A fan of textured triangles from the centre through the rectangle's edge points.
  void draw(RenderQueue& queue, const Affine& toWorld, uint8_t opacity) override;

 private:
  float percentage_ = 100;
};

// [SECTION] ProgressTo ---------------------------------------------------------------------------

// Sweeps a RadialProgress from its percentage at start to `percent`, evenly over `seconds`.
// On any other kind of node it does nothing.
class ProgressTo : public IntervalAction {
 public:
  ProgressTo(double seconds, float percent) : IntervalAction(seconds), end_(percent) {}
  static RefPtr<ProgressTo> create(double seconds, float percent) {
    return make<ProgressTo>(seconds, percent);
  }
  void start(Node* target) override;
  void update(double t) override;

 private:
  RadialProgress* progress_ = nullptr;
  float end_, start_ = 0;
};

}  // namespace eng
