#include "desktop/frame_pacer.h"

FramePacer::FramePacer(std::function<Clock::time_point()> now)
    : now_(std::move(now)), next_(now_()) {}

FramePacer::Clock::duration FramePacer::waitBeforeNextFrame() {
  next_ += kFrame;
  const Clock::time_point now = now_();
  if (next_ > now) return next_ - now;
  // Late: the next frame comes at once, and the one after a whole frame later, not sooner.
  ++late_;
  next_ = now;
  return Clock::duration::zero();
}
