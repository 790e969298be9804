// Building the draw list of the busiest frame the game draws: the bot plays all four dishes
// (headless, seeded, so every run is the same), the frame whose list holds the most vertices is
// found, and the game is played again to that frame.
//
// BM_DrawListVsCopy  the director's buildQueue (the tree visited, every sprite, particle and
//                    sweep written into the queue, the queue sorted), then the floor: the same
//                    list written again by copying it command by command into a cleared queue,
//                    in turn in each iteration; counters build_us, copy_us, ratio, vertices,
//                    commands, and the screen and frame it is.
#include <benchmark/benchmark.h>

#include <chrono>  // Required for: std::chrono::steady_clock (manual timing of the pair)
#include <string>

#include "bench/game/played_game.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint64_t kSeed = 20261224;

// The game launched headless and muted, played by the bot.
struct Played : bench::PlayedGame {
  Played() : PlayedGame("list", kSeed) {}
};

// The frame (counted from the launch) whose draw list holds the most vertices.
uint64_t busiestFrame() {
  static uint64_t busiest = [] {
    Played p;
    eng::RenderQueue q;
    uint64_t best = 0, frame = 0;
    size_t most = 0;
    while (!p.bot.finished() && frame < 60 * 900) {
      p.frame();
      ++frame;
      p.director.buildQueue(q);
      if (q.vertices.size() > most) most = q.vertices.size(), best = frame;
    }
    return best;
  }();
  return busiest;
}

void BM_DrawListVsCopy(benchmark::State& state) {
  const uint64_t target = busiestFrame();
  Played p;
  for (uint64_t f = 0; f < target; ++f) p.frame();
  state.SetLabel(p.director.runningScene()->name() + " at frame " + std::to_string(target));
  eng::RenderQueue built, copied;
  double build = 0, copy = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    p.director.buildQueue(built);
    const auto t1 = Clock::now();
    copied.clear();
    for (const eng::DrawCommand& c : built.commands) {
      const int base = static_cast<int>(copied.vertices.size());
      const uint32_t first = static_cast<uint32_t>(copied.indices.size());
      // The command's vertices are the ones its indices name, which lie together.
      int lo = built.indices[c.firstIndex], hi = lo;
      for (uint32_t i = 0; i < c.indexCount; ++i) {
        lo = std::min(lo, built.indices[c.firstIndex + i]);
        hi = std::max(hi, built.indices[c.firstIndex + i]);
      }
      copied.vertices.insert(copied.vertices.end(), built.vertices.begin() + lo,
                             built.vertices.begin() + hi + 1);
      for (uint32_t i = 0; i < c.indexCount; ++i)
        copied.indices.push_back(built.indices[c.firstIndex + i] - lo + base);
      copied.commands.push_back({c.globalZ, c.texture, first, c.indexCount, c.additive});
    }
    benchmark::DoNotOptimize(copied.vertices.data());
    const auto t2 = Clock::now();
    const double b = std::chrono::duration<double>(t1 - t0).count();
    const double c = std::chrono::duration<double>(t2 - t1).count();
    build += b, copy += c;
    state.SetIterationTime(b + c);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["build_us"] = build / n * 1e6;
  state.counters["copy_us"] = copy / n * 1e6;
  state.counters["ratio"] = copy > 0 ? build / copy : 0;
  state.counters["vertices"] = static_cast<double>(built.vertices.size());
  state.counters["commands"] = static_cast<double>(built.commands.size());
}
BENCHMARK(BM_DrawListVsCopy)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
