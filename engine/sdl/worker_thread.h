// The threads that work ahead (decoding pictures and sounds): they run only while a core is
// idle, so frames and the mixer come first, and they give back what SDL kept for them.
#pragma once

namespace eng::sdl {

// For the whole body of such a thread (its first statement): makes it allocate from the main
// thread's heap (glibc), puts it in the lowest scheduling class (SCHED_IDLE on Linux, else the
// lowest niceness it can have), and at its end frees the per-thread data SDL
// keeps (its error text) for threads SDL did not start itself, which SDL would otherwise lose.
class WorkerThreadScope {
 public:
  WorkerThreadScope();
  ~WorkerThreadScope();
  WorkerThreadScope(const WorkerThreadScope&) = delete;
  WorkerThreadScope& operator=(const WorkerThreadScope&) = delete;
};

}  // namespace eng::sdl
