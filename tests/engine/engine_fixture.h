// A director with fixed-size pictures and recorded audio, stepped in 1/60 s frames.
#pragma once

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/sprite.h"

namespace eng::testing {

constexpr double kFrame = 1.0 / 60;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    director.setWindowSize({1024, 768});
    director.setDesignResolution({1024, 768});
    scene = Scene::create();
    director.runWithScene(scene.get());
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) director.step(kFrame);
  }
  RecordingAudio& audio() { return static_cast<RecordingAudio&>(director.audio()); }

  Director director;
  RefPtr<Scene> scene;
};

}  // namespace eng::testing
