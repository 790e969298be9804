/*
 * Swaps the posted callbacks out under the lock and runs them unlocked, so a callback can post
 * again without deadlocking on the mutex.
 */
#include "engine/main_queue.h"

namespace eng {

void MainQueue::post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(fn));
}

size_t MainQueue::drain() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready.swap(queue_);
  }
  for (auto& fn : ready) fn();
  return ready.size();
}

size_t MainQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

}  // namespace eng
