// The threads that work ahead (decoding pictures and sounds): they run below the main thread, so
// frames and the mixer come first, and they give back what SDL kept for them.
#pragma once

namespace eng::sdl {

// How much nicer than the thread that starts it a worker is: on a core shared with a busy
// process of normal priority it gets about a tenth of the core, and the main thread, waking for
// a frame, comes before it.
constexpr int kWorkerNiceness = 10;

// For the whole body of such a thread (its first statement): makes it allocate from the main
// thread's heap (glibc), lowers its priority by kWorkerNiceness (never into SCHED_IDLE, where a
// busy machine would give it no time at all: the main thread would then decode every picture
// itself, in the frames that draw them), and at its end frees the per-thread data SDL keeps (its
// error text) for threads SDL did not start itself, which SDL would otherwise lose.
class WorkerThreadScope {
 public:
  WorkerThreadScope();
  ~WorkerThreadScope();
  WorkerThreadScope(const WorkerThreadScope&) = delete;
  // Makes every thread started from now on allocate from the main thread's heap (glibc; once).
  static void shareTheMainHeap();
  WorkerThreadScope& operator=(const WorkerThreadScope&) = delete;
};

}  // namespace eng::sdl
