// Action update cost: 10 000 sprites running move/scale sequences, beside a raw loop that
// interpolates the same values.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"

namespace {

constexpr int kNodes = 10000;
constexpr double kFrame = 1.0 / 60;

void BM_ActionUpdate(benchmark::State& state) {
  eng::Director director;
  auto scene = eng::Scene::create();
  director.runWithScene(scene.get());
  for (int i = 0; i < kNodes; ++i) {
    auto s = eng::Sprite::create("p.png");
    scene->addChild(s.get());
    s->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(1.0, {100, 50}), eng::ScaleTo::create(0.5, 1.5f),
        eng::MoveBy::create(1.0, {-100, -50}), eng::ScaleTo::create(0.5, 1.0f))));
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

}  // namespace
