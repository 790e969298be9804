// Drives the game exactly: a director stepped in 1/60 s frames, pictures with the sizes of the
// generated pack, recorded audio, a recording activity, and a fresh writable directory per test.
//
// Touches are given in the running screen layer's own coordinates (the design units the scenes
// use), and travel the real way in: layer → world → window pixels → director → listeners.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"

namespace game::testing {

constexpr double kFrame = 1.0 / 60;

// Points compared to a thousandth of a unit (conversions through the squeeze round a little).
#define EXPECT_POINT_NEAR(a, b)          \
  do {                                   \
    const eng::Vec2 a_ = (a), b_ = (b);  \
    EXPECT_NEAR(a_.x, b_.x, 1e-3) << #a; \
    EXPECT_NEAR(a_.y, b_.y, 1e-3) << #a; \
  } while (0)

// What a scene's set-up must show of one prop, found by its node name.
struct PropAt {
  std::string name, picture;
  eng::Vec2 position;  // in its parent
  int depth;
  float scale;  // on both axes
  int opacity;
};

class GameTest : public ::testing::Test {
 protected:
  GameTest();
  ~GameTest() override;

  // Runs the native entry and the launch at a window size (landscape 1024×768 by default). A
  // second launch in one test starts on a fresh engine, as a new run of the program would.
  void launch(int width = 1024, int height = 768);
  // Shows a scene now, without a fade (replacing the running one).
  void show(const eng::RefPtr<eng::Scene>& scene);
  // Opens one screen on its own as the game would reach it: the window size, the tall-screen
  // flag that launch sets and the dish chosen on the carousel are in place before the screen's
  // factory runs.
  void openScreen(const std::function<eng::RefPtr<eng::Scene>()>& factory, int width, int height,
                  int level = 0);
  // Sets the window and design size without launching (for one screen on its own).
  void setWindow(int width, int height);

  void frames(int n);
  void seconds(double s);

  // The running screen's layer (the scene's first child), and that layer as a class.
  eng::Node* screen() const;
  template <class T>
  T* screenAs() const {
    return dynamic_cast<T*>(screen());
  }
  std::string sceneName() const;
  eng::Node* find(const std::string& name) const;
  eng::Sprite* sprite(const std::string& name) const;
  // Checks each prop's picture, position, depth, scale and opacity.
  void expectProps(const std::vector<PropAt>& props) const;

  // Touch input in the running layer's coordinates.
  void touchDown(eng::Vec2 p);
  void touchMove(eng::Vec2 p);
  void touchUp(eng::Vec2 p);
  // Down and up at once.
  void tap(eng::Vec2 p);
  // Down, moves in a few frames, up.
  void drag(eng::Vec2 from, eng::Vec2 to, int steps = 6);
  void back();
  // Where a node sits in the running layer's coordinates.
  eng::Vec2 layerPosition(const eng::Node* node) const;

  eng::RecordingAudio& audio() { return static_cast<eng::RecordingAudio&>(director.audio()); }
  // Effects started since the last call of this (or since the test began).
  std::vector<std::string> newEffects();
  // The activity's methods called so far ("requestNewInterstitial", "saveToGallary(x.png)" ...).
  std::vector<std::string> activityCalls;
  // Debug and warning lines of the log.
  std::vector<std::string> logLines;
  int count(const std::string& activityCall) const;

  std::string home;  // this test's writable directory (before the director: it opens the store)

 private:
  std::optional<eng::Director> slot_;
  void setUpEngine();

 protected:
  eng::Director& director;

 private:
  eng::Vec2 toWindow(eng::Vec2 layerPoint) const;
  size_t effectsSeen_ = 0;
};

}  // namespace game::testing
