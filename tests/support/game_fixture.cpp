#include "support/game_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/AppActivity.h"
#include "app/AppDelegate.h"
#include "app/globals.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace game::testing {

namespace {

// Picture sizes read from the PNG headers of the generated pack, so that hit and drop tests see
// the sizes the game really plays with.
class PackTextures : public eng::TextureCache {
 protected:
  eng::RefPtr<eng::Texture> load(const std::string& name, std::string& why) override {
    std::ifstream in(eng::assetPath(name), std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
      why = "no such picture in the pack";
      return nullptr;
    }
    // PNG stores its numbers with the high byte first, width at byte 16 and height at byte 20: the
    // bytes 0, 0, 4, 0 read as 1024.
    auto be32 = [&](int at) {
      return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
                              header[at + 3]);
    };
    return eng::make<eng::Texture>(name, be32(16), be32(20));
  }
};

std::string freshHome() {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test programs apart, and the counter keeps the tests within one
  // program apart. A folder left by an earlier process with the same id is emptied below.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("chaatcart-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string() + "/";
}

}  // namespace

// The director reference is bound to the object inside slot_, so slot_ has to be declared before
// it.
GameTest::GameTest() : home(freshHome()), director(slot_.emplace()) {
  eng::setWritableDirectory(home);
  eng::setAssetDirectory(CHAATCART_ASSET_DIR);
  setUpEngine();
  resetGlobals();
  eng::setLogObserver([this](eng::LogLevel, const std::string& line) { logLines.push_back(line); });

  AppActivity& activity = AppActivity::instance();
  activity.clear();
  for (const char* name : {"requestNewInterstitial", "ShowFullScreenAd", "ShowRewardedVideo",
                           "openURL", "openShare"}) {
    activity.define(name, "()V", [this, name](const std::vector<std::string>&) {
      activityCalls.push_back(name);
    });
  }
  activity.define("saveToGallary", "(Ljava/lang/String;)V",
                  [this](const std::vector<std::string>& args) {
                    activityCalls.push_back("saveToGallary(" + args.at(0) + ")");
                  });
}

void GameTest::setUpEngine() {
  director.setTextures(std::make_unique<PackTextures>());
  // A fixed seed makes the director's random sequence the same in each run.
  director.random().seed(20261222);
  setWindow(1024, 768);
}

GameTest::~GameTest() {
  // The game shuts down while the director still exists, as members are destroyed after this body.
  // The activity stubs and the log observer hold this fixture's address, so they must go too.
  appShutdown();
  AppActivity::instance().clear();
  eng::setLogObserver(nullptr);
  std::filesystem::remove_all(home);
}

void GameTest::setWindow(int width, int height) {
  director.setWindowSize({static_cast<float>(width), static_cast<float>(height)});
  director.setDesignResolution(width > height ? eng::Size{1024, 768} : eng::Size{768, 1024});
}

void GameTest::launch(int width, int height) {
  // The old game shuts down before its director is destroyed. The new one is built in the same
  // storage, so the director reference stays good, but textures, seed and the count of effects
  // seen must be set afresh.
  if (director.runningScene()) {
    appShutdown();
    slot_.reset();
    slot_.emplace();
    setUpEngine();
    effectsSeen_ = 0;
  }
  setWindow(width, height);
  appNativeInit();
  application()->applicationDidFinishLaunching();
}

void GameTest::frames(int n) {
  for (int i = 0; i < n; ++i) director.step(kFrame);
}

// Rounds to the nearest frame, so a product just under a whole number loses none: 0.5 gives 30
// frames, and less than half a frame gives none.
void GameTest::seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

eng::Node* GameTest::screen() const {
  eng::Scene* scene = director.runningScene();
  if (!scene || scene->children().empty()) return nullptr;
  return scene->children().front().get();
}

std::string GameTest::sceneName() const {
  return director.runningScene() ? director.runningScene()->name() : "";
}

eng::Node* GameTest::find(const std::string& name) const {
  return director.runningScene() ? director.runningScene()->findByName(name) : nullptr;
}

eng::Sprite* GameTest::sprite(const std::string& name) const {
  return dynamic_cast<eng::Sprite*>(find(name));
}

void GameTest::expectProps(const std::vector<PropAt>& props) const {
  for (const PropAt& p : props) {
    SCOPED_TRACE(p.name);
    eng::Sprite* s = sprite(p.name);
    // A missing prop ends the whole check, so the props listed after it are not compared.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->picture(), p.picture);
    EXPECT_POINT_NEAR(s->position(), p.position);
    EXPECT_EQ(s->localZOrder(), p.depth);
    EXPECT_FLOAT_EQ(s->scaleX(), p.scale);
    EXPECT_FLOAT_EQ(s->scaleY(), p.scale);
    EXPECT_EQ(s->opacity(), p.opacity);
  }
}

eng::Vec2 GameTest::toWindow(eng::Vec2 layerPoint) const {
  return director.layerToWindow(screen(), layerPoint);
}

eng::Vec2 GameTest::layerPosition(const eng::Node* node) const {
  return screen()->convertToNodeSpace(node->parent()->convertToWorldSpace(node->position()));
}

void GameTest::touchDown(eng::Vec2 p) { director.touchBegan(toWindow(p)); }
void GameTest::touchMove(eng::Vec2 p) { director.touchMoved(toWindow(p)); }
void GameTest::touchUp(eng::Vec2 p) { director.touchEnded(toWindow(p)); }

void GameTest::tap(eng::Vec2 p) {
  touchDown(p);
  touchUp(p);
}

void GameTest::openScreen(const std::function<eng::RefPtr<eng::Scene>()>& factory, int width,
                          int height, int level) {
  setWindow(width, height);
  isIphone5 = true;
  whichLevel = level;
  show(factory());
}

void GameTest::show(const eng::RefPtr<eng::Scene>& scene) {
  if (!director.runningScene()) {
    director.runWithScene(scene.get());
    return;
  }
  director.replaceScene(scene.get());
  // The zero-length step lets the replacement happen without moving the game's time on.
  director.step(0);
}

// Takes steps + 1 frames. From x 0 to 60 in 6 steps the moves land on 10, 20 and so on up to 60,
// then one more frame passes before the release.
void GameTest::drag(eng::Vec2 from, eng::Vec2 to, int steps) {
  touchDown(from);
  for (int i = 1; i <= steps; ++i) {
    frames(1);
    const float t = static_cast<float>(i) / steps;
    touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  frames(1);
  touchUp(to);
}

void GameTest::back() { director.keyReleased(eng::kKeyBack); }

// With five effects recorded and three already seen, this returns the last two and moves the mark
// to five.
std::vector<std::string> GameTest::newEffects() {
  std::vector<std::string> all = audio().effectsPlayed();
  std::vector<std::string> fresh(all.begin() + static_cast<long>(effectsSeen_), all.end());
  effectsSeen_ = all.size();
  return fresh;
}

// Compares whole entries, so a call recorded with its argument must be asked for with that
// argument.
int GameTest::count(const std::string& activityCall) const {
  int n = 0;
  for (const auto& c : activityCalls) n += c == activityCall;
  return n;
}

}  // namespace game::testing
