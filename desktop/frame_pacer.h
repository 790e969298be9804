// Paces a window at 60 frames a second.
//
// The game itself never reads a clock: every frame steps it by exactly 1/60 s. The pacer only
// says how long to wait before the next frame. A stall (the process stopped for seconds, a
// debugger, a slow disk) delays the frames after it and nothing more: the schedule starts again
// from the moment it ends, so no burst of catch-up frames follows, and timers and actions neither
// skip steps nor fire twice.
#pragma once

#include <chrono>
#include <functional>

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::microseconds kFrame{16667};

  explicit FramePacer(std::function<Clock::time_point()> now = Clock::now);
  // Call once a frame has been stepped and shown: how long to wait before stepping the next one.
  Clock::duration waitBeforeNextFrame();
  // Frames that came later than their time (a stall, or a slow frame).
  int lateFrames() const { return late_; }

 private:
  std::function<Clock::time_point()> now_;
  Clock::time_point next_;
  int late_ = 0;
};
