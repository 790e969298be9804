#include "engine/sdl/worker_thread.h"

#include <SDL.h>

#ifdef __linux__
#include <sched.h>         // Required for: sched_setscheduler
#include <sys/resource.h>  // Required for: setpriority
#include <sys/syscall.h>   // Required for: SYS_gettid
#include <unistd.h>        // Required for: syscall
#endif

namespace eng::sdl {

WorkerThreadScope::WorkerThreadScope() {
#ifdef __linux__
  sched_param idle{};
  if (sched_setscheduler(0, SCHED_IDLE, &idle) != 0)
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

WorkerThreadScope::~WorkerThreadScope() { SDL_TLSCleanup(); }

}  // namespace eng::sdl
