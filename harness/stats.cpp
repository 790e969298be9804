#include "harness/stats.h"

#include <sys/resource.h>  // Required for: getrusage
#include <unistd.h>        // Required for: sysconf

#ifdef __GLIBC__
#include <malloc.h>  // Required for: mallinfo2
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>  // Required for: emscripten_get_heap_size
#endif

#include <algorithm>  // Required for: std::sort, std::max
#include <cinttypes>  // Required for: PRId64, PRIu64
#include <fstream>

FrameStats::FrameStats(const std::string& path, Clock::time_point started)
    : path_(path), started_(started) {
  if (path.empty()) return;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    std::fprintf(stderr, "chaatcart: cannot write the stats to %s\n", path.c_str());
    return;
  }
  std::fputs(
      "frame,t,scene,changing,step_us,queue_us,render_us,present_us,total_us,upload_us,rss_kb,"
      "pictures_kb,scaled_kb,sounds_kb,heap_kept_kb,rest_kb\n",
      file_);
}

FrameStats::~FrameStats() {
  if (file_) std::fclose(file_);
}

int64_t FrameStats::microsSince(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - since).count();
}

uint64_t FrameStats::peakMemory() {
#ifdef __EMSCRIPTEN__
  // In a browser page: the WebAssembly memory, which grows and never shrinks.
  return emscripten_get_heap_size();
#else
  // Linux keeps the high-water mark of the resident set; getrusage gives the same elsewhere.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 6, "VmHWM:") == 0) return std::stoull(line.substr(6)) * 1024;
  }
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
  return 0;
#endif
}

uint64_t FrameStats::residentMemory() {
  // The second figure of statm: pages resident now.
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

uint64_t FrameStats::heapKept() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  return mallinfo2().fordblks;
#else
  return 0;
#endif
}

uint64_t FrameStats::Memory::rest() const {
  const uint64_t counted = pictures + scaled + sounds + heapKept;
  return resident > counted ? resident - counted : 0;
}

void FrameStats::attach(eng::Director& director, std::function<Held()> held) {
  if (!file_) return;
  held_ = std::move(held);
  director.onFramePhase = [this](eng::Director::FramePhase p) { phaseEnded(p); };
}

void FrameStats::beginFrame(const eng::Director& director) {
  if (!file_) return;
  frame_ = Frame{};
  frame_.changing = director.inTransition();
  beganChanging_ = frame_.changing;
  frameStart_ = phaseStart_ = Clock::now();
}

void FrameStats::phaseEnded(eng::Director::FramePhase phase) {
  const auto now = Clock::now();
  const int64_t us =
      std::chrono::duration_cast<std::chrono::microseconds>(now - phaseStart_).count();
  phaseStart_ = now;
  switch (phase) {
    case eng::Director::FramePhase::kStepped:
      frame_.step += us;
      break;
    case eng::Director::FramePhase::kQueued:
      frame_.queue += us;
      break;
    case eng::Director::FramePhase::kDrawn:
      frame_.render += us;
      frame_.drawn = true;
      break;
  }
}

void FrameStats::beforePresent() {
  if (file_) phaseStart_ = Clock::now();
}

void FrameStats::endFrame(const eng::Director& director, double uploadMs) {
  if (!file_) return;
  frame_.present = microsSince(phaseStart_);
  frame_.total = microsSince(frameStart_);
  frame_.upload = static_cast<int64_t>(uploadMs * 1000);
  frame_.frame = director.frameCount();
  frame_.t = director.time();
  frame_.scene = director.runningScene() ? director.runningScene()->name() : "";
  frame_.changing = frame_.changing || director.inTransition();
  // A screen entered (its set-up done), or its fade ended and the old one was let go.
  const bool settled = beganChanging_ && !director.inTransition();
  // NOTE: where the resident set cannot be read (a browser page) nothing is measured.
  const uint64_t resident = frame_.scene != lastScene_ || settled ? residentMemory() : 0;
  if (resident > 0) {
    frame_.measured = true;
    Memory& m = frame_.memory;
    m.resident = resident;
    m.heapKept = heapKept();
    if (held_) {
      const Held h = held_();
      m.pictures = h.pictures;
      m.scaled = h.scaled;
      m.sounds = h.sounds;
      m.heapKept += h.kept;
    }
    // A long run of replays would list thousands: the rows keep them all, the summary the first.
    if (samples_.size() < kSamplesListed)
      samples_.push_back({frame_.t, frame_.scene, !director.inTransition(), m});
    else
      ++samplesLeftOut_;
  }
  add(frame_);
}

void FrameStats::add(const Frame& f) {
  if (!file_) return;
  std::fprintf(file_,
               "%" PRIu64 ",%.4f,%s,%d,%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64
               ",%" PRId64,
               f.frame, f.t, f.scene.c_str(), f.changing ? 1 : 0, f.step, f.queue, f.render,
               f.present, f.total, f.upload);
  if (f.measured) {
    const Memory& m = f.memory;
    std::fprintf(file_,
                 ",%" PRIu64 ",%" PRIu64 ",%" PRIu64 ",%" PRIu64 ",%" PRIu64 ",%" PRIu64 "\n",
                 m.resident >> 10, m.pictures >> 10, m.scaled >> 10, m.sounds >> 10,
                 m.heapKept >> 10, m.rest() >> 10);
  } else {
    std::fputs(",,,,,,\n", file_);
  }
  if (f.drawn && !shown_) {
    shown_ = true;
    firstShown_ = Clock::now();
  }
  ++frames_;
  lastT_ = f.t;
  busy_ += f.total;

  auto at = std::find(scenes_.begin(), scenes_.end(), f.scene);
  if (at == scenes_.end()) {
    scenes_.push_back(f.scene);
    totals_.emplace_back();
    at = scenes_.end() - 1;
  }
  totals_[static_cast<size_t>(at - scenes_.begin())].push_back(f.total);

  // A change runs from the frame the new screen entered (its set-up ran in that frame) to the
  // frame its fade ended.
  if (f.scene != lastScene_ && !lastScene_.empty()) {
    changes_.push_back({lastScene_, f.scene, f.t, 0, 0});
    inChange_ = true;
  }
  if (inChange_ && f.total > changes_.back().worst) {
    changes_.back().worst = f.total;
    changes_.back().worstFrame = f.frame;
  }
  if (!f.changing) inChange_ = false;
  lastScene_ = f.scene;
}

void FrameStats::summary(std::FILE* out) const {
  if (!file_) return;
  std::fflush(file_);
  const double wall = static_cast<double>(microsSince(started_)) / 1e6;
  std::fprintf(out, "chaatcart stats: %" PRIu64 " frames, %.3f s of game time in %.3f s (%.0fx)",
               frames_, lastT_, wall, wall > 0 ? lastT_ / wall : 0.0);
  if (busy_ > 0) std::fprintf(out, "; frames alone %.0fx", lastT_ / (busy_ / 1e6));
  std::fprintf(out, "; rows in %s\n", path_.c_str());
  std::fprintf(out, "  %-18s %7s %9s %9s %9s\n", "screen", "frames", "p50 us", "p99 us",
               "worst us");
  for (size_t i = 0; i < scenes_.size(); ++i) {
    std::vector<int64_t> v = totals_[i];
    std::sort(v.begin(), v.end());
    auto rank = [&](double q) {
      const size_t k = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
      return v[std::min(k, v.size() - 1)];
    };
    std::fprintf(out, "  %-18s %7zu %9" PRId64 " %9" PRId64 " %9" PRId64 "\n", scenes_[i].c_str(),
                 v.size(), rank(0.5), rank(0.99), v.back());
  }
  if (!changes_.empty()) {
    std::fprintf(out, "  scene changes, worst frame from the set-up to the end of the fade:\n");
    for (const Change& c : changes_) {
      std::fprintf(out, "    %8.3f s  %-16s -> %-16s %7" PRId64 " us (frame %" PRIu64 ")\n", c.at,
                   c.from.c_str(), c.to.c_str(), c.worst, c.worstFrame);
    }
  }
  if (!samples_.empty()) {
    std::fprintf(out, "  memory as each screen enters and as its fade ends (MB):\n");
    std::fprintf(out, "    %8s  %-16s %-8s %6s %8s %6s %6s %9s %6s\n", "game s", "screen", "",
                 "rss", "pictures", "scaled", "sounds", "heap kept", "rest");
    auto mb = [](uint64_t b) { return static_cast<double>(b) / (1 << 20); };
    for (const Sample& x : samples_) {
      const Memory& m = x.memory;
      std::fprintf(out, "    %8.3f  %-16s %-8s %6.1f %8.1f %6.1f %6.1f %9.1f %6.1f\n", x.at,
                   x.scene.c_str(), x.settled ? "settled" : "entered", mb(m.resident),
                   mb(m.pictures), mb(m.scaled), mb(m.sounds), mb(m.heapKept), mb(m.rest()));
    }
    if (samplesLeftOut_ > 0)
      std::fprintf(out, "    and %" PRIu64 " more in the rows\n", samplesLeftOut_);
  }
  if (shown_) {
    std::fprintf(out, "  first frame shown %.1f ms after the start\n",
                 std::chrono::duration<double, std::milli>(firstShown_ - started_).count());
  }
  std::fprintf(out, "  peak memory %.1f MB\n", static_cast<double>(peakMemory()) / (1 << 20));
}
