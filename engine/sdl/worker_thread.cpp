#include "engine/sdl/worker_thread.h"

#include <SDL.h>

#include <algorithm>  // Required for: std::min
#include <cerrno>     // Required for: errno (getpriority)
#include <mutex>      // Required for: std::call_once

#ifdef __linux__
#include <sys/resource.h>  // Required for: setpriority
#include <sys/syscall.h>   // Required for: SYS_gettid
#include <unistd.h>        // Required for: syscall
#endif
#ifdef __GLIBC__
#include <malloc.h>  // Required for: mallopt
#endif

namespace eng::sdl {

void WorkerThreadScope::shareTheMainHeap() {
#ifdef __GLIBC__
  // Before the thread's first allocation: every thread allocates from the one heap the main
  // thread uses. A heap of its own per thread (glibc's default) keeps what each thread once held
  // at its busiest: all four dishes in a window peaked at 140 MB with three decoder threads
  // and 113 MB with one heap.
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_ARENA_MAX, 1); });
#endif
}

WorkerThreadScope::WorkerThreadScope() {
  shareTheMainHeap();
#ifdef __linux__
  // Below the main thread, never idle: a thread in SCHED_IDLE gets no time at all beside any
  // busy process, and the frames then decode everything themselves.
  const auto self = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, self);
  if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(19, nice + kWorkerNiceness));
#endif
}

WorkerThreadScope::~WorkerThreadScope() { SDL_TLSCleanup(); }

}  // namespace eng::sdl
