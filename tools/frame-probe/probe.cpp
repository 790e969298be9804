// libframe-probe.so: loaded with LD_PRELOAD (tools/frame-probe/run does it), it times every
// SDL_RenderPresent and every wait of the main thread that it can see, and at exit writes them
// raw to $FRAME_PROBE_OUT for `frame-probe` to report.
//
// Seen as waits (main thread only):
// - pthread_mutex_lock and pthread_rwlock_rdlock/wrlock that had to wait (a try first: a lock
//   taken at once is no wait), sem_wait/timedwait/clockwait likewise;
// - pthread_cond_wait/timedwait/clockwait, pthread_join/timedjoin_np/clockjoin_np, always;
// - syscall(SYS_futex, FUTEX_WAIT...) made directly by a library;
// - malloc, calloc, realloc and free that took longer than the threshold (glibc's arena lock is
//   its own and invisible from here; a slow call is the lock, or the kernel mapping memory).
// Not seen: glibc's own internal locks (stdio, the loader), waits inside the kernel (page
// faults, a blocking read or poll, the X server's reply).
//
// A wait of at least $FRAME_PROBE_BACKTRACE_US microseconds (default 1000) keeps its backtrace.
// The raw file, one record a line (times in ns of CLOCK_MONOTONIC):
//   exec NS                       the launcher's clock just before exec (0 when unknown)
//   start NS                      this library's first moment in the process
//   present BEGIN END
//   wait KIND BEGIN END BT        BT: index of its backtrace, or -1
//   bt INDEX MODULE|0xOFFSET|SYMBOL ...  each frame: its module, the offset inside it and the
//                                 nearest exported symbol (- when none)
//   dropped N                     records that did not fit
#include <dlfcn.h>
#include <execinfo.h>
#include <linux/futex.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

// The real lock functions under names of their own: glibc still exports them as compatibility
// symbols, so no dlsym is needed before the first lock (dlsym itself may lock).
extern "C" int probe_real_mutex_lock(pthread_mutex_t*);
extern "C" int probe_real_mutex_trylock(pthread_mutex_t*);
__asm__(".symver probe_real_mutex_lock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver probe_real_mutex_trylock, __pthread_mutex_trylock@GLIBC_2.2.5");

namespace {

enum Kind : uint8_t {
  kMutex,
  kRwlock,
  kCond,
  kJoin,
  kSem,
  kFutex,
  kMalloc,
  kFree,
  kKinds,
};
const char* const kKindNames[kKinds] = {"mutex_lock", "rwlock", "cond_wait", "join",
                                        "sem_wait",   "futex",  "malloc",    "free"};

struct Present {
  int64_t begin, end;
};
struct Wait {
  int64_t begin, end;
  int32_t bt;
  Kind kind;
};

constexpr int kMaxPresents = 400000;
constexpr int kMaxWaits = 200000;
constexpr int kMaxBacktraces = 2000;
constexpr int kFrames = 28;

// Filled by the main thread only; written out once at exit.
Present* presents;
Wait* waits;
void* (*backtraces)[kFrames];
int* backtraceDepth;
int presentCount, waitCount, backtraceCount, dropped;

pthread_t mainThread;
bool ready;
int64_t startNs, execNs, backtraceNs = 1000000, mallocNs = 1000000;
__attribute__((tls_model("initial-exec"))) thread_local bool inProbe;

int64_t now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// True on the main thread outside the probe's own calls: the call is to be timed.
bool watched() { return ready && !inProbe && pthread_equal(pthread_self(), mainThread); }

void record(Kind kind, int64_t begin, int64_t end) {
  inProbe = true;
  int bt = -1;
  if (end - begin >= backtraceNs && backtraceCount < kMaxBacktraces) {
    bt = backtraceCount++;
    backtraceDepth[bt] = backtrace(backtraces[bt], kFrames);
  }
  if (waitCount < kMaxWaits)
    waits[waitCount++] = {begin, end, bt, kind};
  else
    ++dropped;
  inProbe = false;
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Each real function, found on its first call. Not a guarded static: the guard of a static
// waits through syscall(SYS_futex), which is one of the calls wrapped here (a wrapper whose
// static another thread was setting recursed until its stack ran out).
#define REAL(name, type)                                                  \
  using Real_##name = type;                                               \
  static std::atomic<Real_##name> found_##name{nullptr};                  \
  Real_##name real_##name = found_##name.load(std::memory_order_relaxed); \
  if (!real_##name) {                                                     \
    real_##name = next<Real_##name>(#name);                               \
    found_##name.store(real_##name, std::memory_order_relaxed);           \
  }

// The same for a function of a given version.
template <typename F>
F versioned(std::atomic<F>& found, const char* name, const char* version) {
  F f = found.load(std::memory_order_relaxed);
  if (!f) {
    f = reinterpret_cast<F>(dlvsym(RTLD_NEXT, name, version));
    found.store(f, std::memory_order_relaxed);
  }
  return f;
}

int64_t envInt(const char* name, int64_t fallback) {
  const char* v = getenv(name);
  return v && *v ? strtoll(v, nullptr, 10) : fallback;
}

__attribute__((constructor)) void start() {
  startNs = now();
  inProbe = true;
  mainThread = pthread_self();
  execNs = envInt("FRAME_PROBE_EXEC_NS", 0);
  backtraceNs = envInt("FRAME_PROBE_BACKTRACE_US", 1000) * 1000;
  mallocNs = envInt("FRAME_PROBE_MALLOC_US", 1000) * 1000;
  presents = static_cast<Present*>(__libc_calloc(kMaxPresents, sizeof(Present)));
  waits = static_cast<Wait*>(__libc_calloc(kMaxWaits, sizeof(Wait)));
  backtraces = static_cast<void*(*)[kFrames]>(__libc_calloc(kMaxBacktraces, sizeof *backtraces));
  backtraceDepth = static_cast<int*>(__libc_calloc(kMaxBacktraces, sizeof(int)));
  // The first backtrace loads the unwinder (a dlopen, a malloc): here, not inside a wait.
  void* warm[4];
  backtrace(warm, 4);
  inProbe = false;
  ready = presents && waits && backtraces && backtraceDepth;
}

__attribute__((destructor)) void finish() {
  if (!ready) return;
  ready = false;
  inProbe = true;
  const char* path = getenv("FRAME_PROBE_OUT");
  FILE* f = fopen(path && *path ? path : "frame-probe.raw", "w");
  if (!f) return;
  fprintf(f, "exec %lld\nstart %lld\n", static_cast<long long>(execNs),
          static_cast<long long>(startNs));
  for (int i = 0; i < presentCount; ++i)
    fprintf(f, "present %lld %lld\n", static_cast<long long>(presents[i].begin),
            static_cast<long long>(presents[i].end));
  for (int i = 0; i < waitCount; ++i)
    fprintf(f, "wait %s %lld %lld %d\n", kKindNames[waits[i].kind],
            static_cast<long long>(waits[i].begin), static_cast<long long>(waits[i].end),
            waits[i].bt);
  // The program itself is named as it was started (argv[0]): its full path serves addr2line.
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  exe[n > 0 ? n : 0] = '\0';
  for (int i = 0; i < backtraceCount; ++i) {
    fprintf(f, "bt %d", i);
    // Frame 0 is record(), frame 1 the wrapper: from the caller on.
    for (int j = 2; j < backtraceDepth[i]; ++j) {
      Dl_info info;
      void* at = backtraces[i][j];
      if (dladdr(at, &info) && info.dli_fname && *info.dli_fname)
        fprintf(
            f, " %s|0x%lx|%s",
            *exe && strcmp(info.dli_fname, program_invocation_name) == 0 ? exe : info.dli_fname,
            static_cast<unsigned long>(static_cast<char*>(at) - static_cast<char*>(info.dli_fbase)),
            info.dli_sname ? info.dli_sname : "-");
      else
        fprintf(f, " ?|0x%lx|-", reinterpret_cast<unsigned long>(at));
    }
    fputc('\n', f);
  }
  fprintf(f, "dropped %d\n", dropped);
  fclose(f);
}

}  // namespace

extern "C" {

// --- presents -----------------------------------------------------------------------------------

struct SDL_Renderer;
void SDL_RenderPresent(SDL_Renderer* r) {
  REAL(SDL_RenderPresent, void (*)(SDL_Renderer*));
  if (!watched()) return real_SDL_RenderPresent(r);
  const int64_t begin = now();
  real_SDL_RenderPresent(r);
  const int64_t end = now();
  if (presentCount < kMaxPresents)
    presents[presentCount++] = {begin, end};
  else
    ++dropped;
}

// --- locks: a wait only when the lock is not free ------------------------------------------------

int pthread_mutex_lock(pthread_mutex_t* m) {
  if (!watched()) return probe_real_mutex_lock(m);
  const int tried = probe_real_mutex_trylock(m);
  if (tried != EBUSY) return tried;
  const int64_t begin = now();
  const int r = probe_real_mutex_lock(m);
  record(kMutex, begin, now());
  return r;
}

int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  REAL(pthread_rwlock_rdlock, int (*)(pthread_rwlock_t*));
  if (!watched()) return real_pthread_rwlock_rdlock(l);
  if (pthread_rwlock_tryrdlock(l) == 0) return 0;
  const int64_t begin = now();
  const int r = real_pthread_rwlock_rdlock(l);
  record(kRwlock, begin, now());
  return r;
}

int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  REAL(pthread_rwlock_wrlock, int (*)(pthread_rwlock_t*));
  if (!watched()) return real_pthread_rwlock_wrlock(l);
  if (pthread_rwlock_trywrlock(l) == 0) return 0;
  const int64_t begin = now();
  const int r = real_pthread_rwlock_wrlock(l);
  record(kRwlock, begin, now());
  return r;
}

int sem_wait(sem_t* s) {
  REAL(sem_wait, int (*)(sem_t*));
  if (!watched()) return real_sem_wait(s);
  if (sem_trywait(s) == 0) return 0;
  const int64_t begin = now();
  const int r = real_sem_wait(s);
  record(kSem, begin, now());
  return r;
}

int sem_timedwait(sem_t* s, const timespec* t) {
  REAL(sem_timedwait, int (*)(sem_t*, const timespec*));
  if (!watched()) return real_sem_timedwait(s, t);
  if (sem_trywait(s) == 0) return 0;
  const int64_t begin = now();
  const int r = real_sem_timedwait(s, t);
  record(kSem, begin, now());
  return r;
}

int sem_clockwait(sem_t* s, clockid_t c, const timespec* t) {
  REAL(sem_clockwait, int (*)(sem_t*, clockid_t, const timespec*));
  if (!watched()) return real_sem_clockwait(s, c, t);
  if (sem_trywait(s) == 0) return 0;
  const int64_t begin = now();
  const int r = real_sem_clockwait(s, c, t);
  record(kSem, begin, now());
  return r;
}

// --- waits that always wait ----------------------------------------------------------------------

int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  using Real = int (*)(pthread_cond_t*, pthread_mutex_t*);
  static std::atomic<Real> found{nullptr};
  const Real real = versioned(found, "pthread_cond_wait", "GLIBC_2.3.2");
  if (!watched()) return real(c, m);
  const int64_t begin = now();
  const int r = real(c, m);
  record(kCond, begin, now());
  return r;
}

int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const timespec* t) {
  using Real = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
  static std::atomic<Real> found{nullptr};
  const Real real = versioned(found, "pthread_cond_timedwait", "GLIBC_2.3.2");
  if (!watched()) return real(c, m, t);
  const int64_t begin = now();
  const int r = real(c, m, t);
  record(kCond, begin, now());
  return r;
}

int pthread_cond_clockwait(pthread_cond_t* c, pthread_mutex_t* m, clockid_t k, const timespec* t) {
  REAL(pthread_cond_clockwait,
       int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*));
  if (!watched()) return real_pthread_cond_clockwait(c, m, k, t);
  const int64_t begin = now();
  const int r = real_pthread_cond_clockwait(c, m, k, t);
  record(kCond, begin, now());
  return r;
}

int pthread_join(pthread_t th, void** result) {
  REAL(pthread_join, int (*)(pthread_t, void**));
  if (!watched()) return real_pthread_join(th, result);
  const int64_t begin = now();
  const int r = real_pthread_join(th, result);
  record(kJoin, begin, now());
  return r;
}

int pthread_timedjoin_np(pthread_t th, void** result, const timespec* t) {
  REAL(pthread_timedjoin_np, int (*)(pthread_t, void**, const timespec*));
  if (!watched()) return real_pthread_timedjoin_np(th, result, t);
  const int64_t begin = now();
  const int r = real_pthread_timedjoin_np(th, result, t);
  record(kJoin, begin, now());
  return r;
}

int pthread_clockjoin_np(pthread_t th, void** result, clockid_t k, const timespec* t) {
  REAL(pthread_clockjoin_np, int (*)(pthread_t, void**, clockid_t, const timespec*));
  if (!watched()) return real_pthread_clockjoin_np(th, result, k, t);
  const int64_t begin = now();
  const int r = real_pthread_clockjoin_np(th, result, k, t);
  record(kJoin, begin, now());
  return r;
}

long syscall(long number, ...) {
  va_list ap;
  va_start(ap, number);
  long a[6];
  for (long& x : a) x = va_arg(ap, long);
  va_end(ap);
  REAL(syscall, long (*)(long, ...));
  const int op = static_cast<int>(a[1]) & FUTEX_CMD_MASK;
  const bool wait = number == SYS_futex && (op == FUTEX_WAIT || op == FUTEX_WAIT_BITSET ||
                                            op == FUTEX_LOCK_PI || op == FUTEX_WAIT_REQUEUE_PI);
  if (!wait || !watched()) return real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
  const int64_t begin = now();
  const long r = real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
  const int saved = errno;
  record(kFutex, begin, now());
  errno = saved;
  return r;
}

// --- the heap: only a slow call counts ----------------------------------------------------------

void* malloc(size_t n) {
  if (!watched()) return __libc_malloc(n);
  const int64_t begin = now();
  void* p = __libc_malloc(n);
  const int64_t end = now();
  if (end - begin >= mallocNs) record(kMalloc, begin, end);
  return p;
}

void* calloc(size_t n, size_t size) {
  if (!watched()) return __libc_calloc(n, size);
  const int64_t begin = now();
  void* p = __libc_calloc(n, size);
  const int64_t end = now();
  if (end - begin >= mallocNs) record(kMalloc, begin, end);
  return p;
}

void* realloc(void* old, size_t n) {
  if (!watched()) return __libc_realloc(old, n);
  const int64_t begin = now();
  void* p = __libc_realloc(old, n);
  const int64_t end = now();
  if (end - begin >= mallocNs) record(kMalloc, begin, end);
  return p;
}

void free(void* p) {
  if (!p || !watched()) return __libc_free(p);
  const int64_t begin = now();
  __libc_free(p);
  const int64_t end = now();
  if (end - begin >= mallocNs) record(kFree, begin, end);
}

}  // extern "C"
