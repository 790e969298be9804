#include "engine/sdl/worker_thread.h"

#include <SDL.h>

#include <mutex>  // Required for: std::call_once

#ifdef __linux__
#include <sched.h>         // Required for: sched_setscheduler
#include <sys/resource.h>  // Required for: setpriority
#include <sys/syscall.h>   // Required for: SYS_gettid
#include <unistd.h>        // Required for: syscall
#endif
#ifdef __GLIBC__
#include <malloc.h>  // Required for: mallopt
#endif

namespace eng::sdl {

WorkerThreadScope::WorkerThreadScope() {
#ifdef __GLIBC__
  // Before the thread's first allocation: every thread allocates from the one heap the main
  // thread uses. A heap of its own per thread (glibc's default) keeps what each thread once held
  // at its busiest: all four dishes in a window peaked at 140 MB with three decoder threads
  // and 113 MB with one heap.
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_ARENA_MAX, 1); });
#endif
#ifdef __linux__
  sched_param idle{};
  if (sched_setscheduler(0, SCHED_IDLE, &idle) != 0)
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

WorkerThreadScope::~WorkerThreadScope() { SDL_TLSCleanup(); }

}  // namespace eng::sdl
