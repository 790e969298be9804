// Frame times for --stats: one CSV row per frame while the program runs, and a summary at exit.
//
//   frame,t,scene,changing,step_us,queue_us,render_us,present_us,total_us,upload_us,rss_kb,
//     pictures_kb,scaled_kb,sounds_kb,heap_kept_kb,rest_kb
//   1,0.0167,MainScreen,1,2210,48,1901,312,4521,0,20480,3012,0,5120,1400,10948
//   2,0.0333,MainScreen,1,1980,45,1840,300,4210,0,,,,,,
//
// - scene: the running screen's class once the frame's step is done (the incoming one during a
//   fade); changing: 1 from the frame a screen enters to the frame its fade ends.
// - step: timers, actions and the bot; queue: building the draw list; render: drawing it (the
//   software renderer only queues its work there, and does it in present); present: showing it;
//   total: the whole frame on the main thread, events and screenshots included, the wait for the
//   next frame's time excluded; upload: the part of present spent turning pictures decoded ahead
//   into textures.
// - memory, in the frame each screen enters (its set-up done, the old one still held) and in the
//   frame its fade ends (the old one let go), empty in the others: what the process holds
//   (resident), and of that the pictures (textures and decoded pixels), their scaled copies, the
//   sounds (decoded clips), the heap's kept blocks (glibc's free bytes: freed, kept for the next
//   allocations; resident, as the program never hands them back with malloc_trim, which would
//   leave them counted; and the large blocks' mappings freed and kept for reuse or waiting to
//   be handed back, from `held`) and the rest.
// The summary gives the p50, p99 and worst frame of each screen, the worst frame of each scene
// change, when the first frame was shown, how fast the game ran against its own clock, the
// memory at each scene change and the peak memory of the process.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;

  // An empty path records nothing. "First frame shown" counts from `started`.
  FrameStats(const std::string& path, Clock::time_point started);
  ~FrameStats();
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;
  bool isOpen() const { return file_ != nullptr; }

  // The program's frame, timed: hooks the director's phases (see Director::onFramePhase).
  //   each frame:  stats.beginFrame(director);  ... the frame ...
  //                stats.beforePresent();  platform.present();  stats.endFrame(director, upload)
  // `held` tells what the pictures and sounds hold (nothing is counted for them without it).
  struct Held {
    uint64_t pictures = 0, scaled = 0, sounds = 0;  // bytes
    uint64_t kept = 0;  // freed large blocks kept for reuse or to be handed back: "heap kept" too
  };
  void attach(eng::Director& director, std::function<Held()> held = {});
  void beginFrame(const eng::Director& director);
  void beforePresent();
  void endFrame(const eng::Director& director, double uploadMs);

  // The memory by kind, in bytes; rest is what the others leave of the resident set.
  struct Memory {
    uint64_t resident = 0, pictures = 0, scaled = 0, sounds = 0, heapKept = 0;
    uint64_t rest() const;
  };
  // The phases of one frame, in microseconds of the main thread.
  struct Frame {
    uint64_t frame = 0;
    double t = 0;  // game time after the frame's step
    std::string scene;
    bool changing = false;
    int64_t step = 0, queue = 0, render = 0, present = 0, total = 0, upload = 0;
    bool drawn = false;     // the frame was drawn (headless runs draw only for screenshots)
    bool measured = false;  // memory was measured in this frame (a scene entered or settled)
    Memory memory;
  };
  void add(const Frame& f);

  // Writes the summary.
  void summary(std::FILE* out) const;

  // Microseconds from `since` to now.
  static int64_t microsSince(Clock::time_point since);
  // The most memory the process has held at once (resident), in bytes; 0 when unknown.
  static uint64_t peakMemory();
  // What the process holds now (resident), and the free bytes its heap keeps; 0 when unknown.
  static uint64_t residentMemory();
  static uint64_t heapKept();

 private:
  struct Change {
    std::string from, to;
    double at = 0;
    int64_t worst = 0;
    uint64_t worstFrame = 0;
  };
  void phaseEnded(eng::Director::FramePhase phase);

  struct Sample {
    double at = 0;
    std::string scene;
    bool settled = false;  // its fade had ended (else it had just entered)
    Memory memory;
  };

  std::FILE* file_ = nullptr;
  std::function<Held()> held_;
  bool beganChanging_ = false;
  static constexpr size_t kSamplesListed = 400;
  std::vector<Sample> samples_;
  uint64_t samplesLeftOut_ = 0;
  std::string path_;
  Frame frame_;  // the one under way
  Clock::time_point frameStart_{}, phaseStart_{};
  Clock::time_point started_;
  Clock::time_point firstShown_{};
  bool shown_ = false;
  std::vector<std::string> scenes_;  // in order of first appearance
  std::vector<std::vector<int64_t>> totals_;
  std::vector<Change> changes_;
  bool inChange_ = false;
  std::string lastScene_;
  uint64_t frames_ = 0;
  double lastT_ = 0;
  int64_t busy_ = 0;  // sum of all totals
};
