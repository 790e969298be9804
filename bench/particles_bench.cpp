// Particle cost per frame: a 2000-particle fountain (gravity, spread, growing and turning
// squares), its update step and the quads it puts in the draw queue.
#include <benchmark/benchmark.h>
#include <unistd.h>  // Required for: getpid

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/paths.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A busy effect: every per-particle setting varies, so nothing is skipped.
const char* const kFountain = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>maxParticles</key><integer>2000</integer>
  <key>duration</key><real>-1</real>
  <key>particleLifespan</key><real>2</real>
  <key>particleLifespanVariance</key><real>0</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>40</real>
  <key>speed</key><real>300</real>
  <key>speedVariance</key><real>80</real>
  <key>gravityy</key><real>-400</real>
  <key>radialAcceleration</key><real>-20</real>
  <key>radialAccelVariance</key><real>10</real>
  <key>tangentialAccelVariance</key><real>30</real>
  <key>sourcePositionVariancex</key><real>60</real>
  <key>startParticleSize</key><real>24</real>
  <key>startParticleSizeVariance</key><real>8</real>
  <key>finishParticleSize</key><real>6</real>
  <key>rotationStartVariance</key><real>180</real>
  <key>rotationEnd</key><real>360</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorGreen</key><real>0.8</real>
  <key>startColorAlpha</key><real>1</real>
  <key>startColorVarianceBlue</key><real>0.3</real>
  <key>finishColorRed</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>textureFileName</key><string>spark.png</string>
</dict>
</plist>
)";

// A director with the fountain running at full strength in its scene.
struct Fountain {
  Fountain() {
    dir = std::filesystem::temp_directory_path() /
          ("chaatcart-particles-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "fountain.plist") << kFountain;
    eng::setAssetDirectory(dir.string());
    director.random().seed(1);
    scene = eng::Scene::create();
    director.runWithScene(scene.get());
    system = eng::ParticleSystem::create("fountain.plist");
    system->setPosition(512, 200);
    scene->addChild(system.get());
    // Two lifespans: the count has reached the cap and births balance deaths.
    for (int i = 0; i < 240; ++i) director.step(kFrame);
  }
  ~Fountain() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  eng::Director director;
  eng::RefPtr<eng::Scene> scene;
  eng::RefPtr<eng::ParticleSystem> system;
};

void BM_ParticleUpdate(benchmark::State& state) {
  Fountain f;
  for (auto _ : state) f.system->update(static_cast<float>(kFrame));
  state.counters["particles"] = f.system->particleCount();
  state.SetItemsProcessed(state.iterations() * f.system->particleCount());
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw(benchmark::State& state) {
  Fountain f;
  eng::RenderQueue queue;
  for (auto _ : state) {
    queue.clear();
    f.system->visit(queue, eng::Affine{}, 255);
    benchmark::DoNotOptimize(queue.vertices.data());
  }
  state.counters["particles"] = f.system->particleCount();
  state.SetItemsProcessed(state.iterations() * f.system->particleCount());
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond);

// A whole frame as the game runs it: the engine step, then the scene into the draw queue.
void BM_ParticleFrame(benchmark::State& state) {
  Fountain f;
  eng::RenderQueue queue;
  for (auto _ : state) {
    f.director.step(kFrame);
    f.director.buildQueue(queue);
    benchmark::DoNotOptimize(queue.vertices.data());
  }
  state.counters["particles"] = f.system->particleCount();
  state.SetItemsProcessed(state.iterations() * f.system->particleCount());
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
