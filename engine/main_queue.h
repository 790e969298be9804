// Work handed to the main thread from any other thread.
//
// post() may be called from any thread; the director runs what was posted at the start of its
// next step, on the main thread, in the order it was posted. A callback that posts again runs in
// the following step, never in the same drain.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainQueue {
 public:
  void post(std::function<void()> fn);
  // Runs everything posted so far. Main thread only. Returns how many ran.
  size_t drain();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace eng
