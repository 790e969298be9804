// frame-probe-sample: a small program whose main thread presents three frames and waits twice on
// another thread in ways the probe must see: a mutex the other thread holds until the main
// thread is asleep on it, then the join of that thread. tests/tools/frame_probe_test.cpp reads the
// probe's report of it.
#include <SDL.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
sem_t holding;
pid_t mainTid;

// The main thread's state letter in /proc ('S' asleep, 'R' running).
char stateOf(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t paren = all.rfind(')');
  return paren != std::string::npos && paren + 2 < all.size() ? all[paren + 2] : '?';
}

void* holdTheLock(void*) {
  pthread_mutex_lock(&lock);
  sem_post(&holding);
  // Let go only once the main thread sleeps on the lock: its wait is certain, however the
  // machine schedules the two.
  while (stateOf(mainTid) != 'S') usleep(200);
  pthread_mutex_unlock(&lock);
  return nullptr;
}

__attribute__((noinline)) void waitForTheLock() {
  pthread_mutex_lock(&lock);
  pthread_mutex_unlock(&lock);
}

}  // namespace

int main() {
  mainTid = static_cast<pid_t>(syscall(SYS_gettid));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) return 1;
  SDL_RenderPresent(renderer);
  sem_init(&holding, 0, 0);
  pthread_t other;
  pthread_create(&other, nullptr, holdTheLock, nullptr);
  sem_wait(&holding);
  waitForTheLock();
  SDL_RenderPresent(renderer);
  pthread_join(other, nullptr);
  SDL_RenderPresent(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  std::puts("sample done");
  return 0;
}
