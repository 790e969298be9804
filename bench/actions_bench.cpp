// Action update cost: 10 000 sprites running move/scale sequences, beside a raw loop that
// interpolates the same values.
//
// BM_ActionUpdate             the engine's action update alone (all sprites in step)
// BM_RawInterpolation         the four phases on plain structs, no sprites at all
// BM_ActionUpdateVsRawLoop/0  the engine's update, then the raw loop writing the same values
//                             into the same sprites, in turn in each iteration (both see the same
//                             machine load): counters engine_us, raw_us and ratio; all sprites in
//                             step, so every one crosses an end on the same frames
// BM_ActionUpdateVsRawLoop/1  the same with each sprite a frame further on than the one before
//                             it, so some sprites cross an end on every frame
#include <benchmark/benchmark.h>

#include <chrono>  // Required for: std::chrono::steady_clock (manual timing of the pair)
#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"

namespace {

constexpr int kNodes = 10000;
constexpr double kFrame = 1.0 / 60;

// The chain every sprite runs, for ever: move 1 s, grow 0.5 s, move back 1 s, shrink 0.5 s.
eng::ActionPtr chain() {
  return eng::RepeatForever::create(eng::Sequence::create(
      eng::MoveBy::create(1.0, {100, 50}), eng::ScaleTo::create(0.5, 1.5f),
      eng::MoveBy::create(1.0, {-100, -50}), eng::ScaleTo::create(0.5, 1.0f)));
}

void BM_ActionUpdate(benchmark::State& state) {
  eng::Director director;
  auto scene = eng::Scene::create();
  director.runWithScene(scene.get());
  for (int i = 0; i < kNodes; ++i) {
    auto s = eng::Sprite::create("p.png");
    scene->addChild(s.get());
    s->runAction(chain());
  }
  for (auto _ : state) director.actions().tick(kFrame);
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_ActionUpdate)->Unit(benchmark::kMicrosecond);

// The same values with no engine: a plain struct per node and the same four phases.
void BM_RawInterpolation(benchmark::State& state) {
  struct Item {
    float x = 0, y = 0, s = 1, sx = 0, sy = 0, ss = 1;
    double t = 0;
  };
  std::vector<Item> items(kNodes);
  for (auto _ : state) {
    for (Item& it : items) {
      it.t += kFrame;
      if (it.t >= 3.0) it.t -= 3.0;
      const double t = it.t;
      if (t < 1.0) {
        it.x = static_cast<float>(100 * t), it.y = static_cast<float>(50 * t);
      } else if (t < 1.5) {
        it.s = static_cast<float>(1 + 0.5 * (t - 1) / 0.5);
      } else if (t < 2.5) {
        it.x = static_cast<float>(100 - 100 * (t - 1.5)),
        it.y = static_cast<float>(50 - 50 * (t - 1.5));
      } else {
        it.s = static_cast<float>(1.5 - 0.5 * (t - 2.5) / 0.5);
      }
    }
    benchmark::DoNotOptimize(items.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_RawInterpolation)->Unit(benchmark::kMicrosecond);

// The floor: the four phases by hand, written into the sprites themselves.
struct RawLoop {
  struct Item {
    eng::Sprite* sprite;
    double t;  // seconds into the chain; below 0 while it waits
  };
  std::vector<Item> items;
  void step() {
    for (Item& it : items) {
      it.t += kFrame;
      if (it.t < 0) continue;
      if (it.t >= 3.0) it.t -= 3.0;
      const double t = it.t;
      eng::Sprite* s = it.sprite;
      if (t < 1.0) {
        s->setPosition(static_cast<float>(100 * t), static_cast<float>(50 * t));
      } else if (t < 1.5) {
        s->setScale(static_cast<float>(1 + 0.5 * (t - 1) / 0.5));
      } else if (t < 2.5) {
        s->setPosition(static_cast<float>(100 - 100 * (t - 1.5)),
                       static_cast<float>(50 - 50 * (t - 1.5)));
      } else {
        s->setScale(static_cast<float>(1.5 - 0.5 * (t - 2.5) / 0.5));
      }
    }
    benchmark::ClobberMemory();
  }
};

void BM_ActionUpdateVsRawLoop(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const bool staggered = state.range(0) != 0;
  eng::Director director;
  auto scene = eng::Scene::create();
  director.runWithScene(scene.get());
  RawLoop raw;
  for (int i = 0; i < kNodes; ++i) {
    auto s = eng::Sprite::create("p.png");
    scene->addChild(s.get());
    // Staggered: sprite i waits i frames (of the chain's 180) before it starts.
    const double wait = staggered ? (i % 180) * kFrame : 0;
    if (staggered)
      s->runAction(eng::Sequence::create(eng::DelayTime::create(wait), chain()));
    else
      s->runAction(chain());
    raw.items.push_back({s.get(), -wait});
  }
  state.SetLabel(staggered ? "staggered" : "in step");
  double engine = 0, floor = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    director.actions().tick(kFrame);
    const auto t1 = Clock::now();
    raw.step();
    const auto t2 = Clock::now();
    const double e = std::chrono::duration<double>(t1 - t0).count();
    const double r = std::chrono::duration<double>(t2 - t1).count();
    engine += e, floor += r;
    state.SetIterationTime(e + r);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_us"] = engine / n * 1e6;
  state.counters["raw_us"] = floor / n * 1e6;
  state.counters["ratio"] = floor > 0 ? engine / floor : 0;
}
BENCHMARK(BM_ActionUpdateVsRawLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
