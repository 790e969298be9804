// The pictures a screen reads ahead for the screen it opens: the lists the screens give are the
// pictures their set-ups show, the screen reached after they were read ahead reads none of them
// again, and it shows the same as one reached without.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "common/dish_routes.h"
#include "common/helpers.h"
#include "common/scene_factory.h"
#include "engine/paths.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

// The pack's pictures (their sizes from their headers), each load counted.
class CountingTextures : public eng::TextureCache {
 public:
  std::map<std::string, int> loads;

 protected:
  eng::RefPtr<eng::Texture> load(const std::string& name, std::string& why) override {
    ++loads[name];
    std::ifstream in(eng::assetPath(name), std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) {
      why = "no such picture in the pack";
      return nullptr;
    }
    auto be32 = [&](int at) {
      return static_cast<int>((h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]);
    };
    return eng::make<eng::Texture>(name, be32(16), be32(20));
  }
};

// Every sprite of a tree: its path of names, its picture and its size.
void describe(eng::Node* n, const std::string& at, std::vector<std::string>& out) {
  const std::string here = at + "/" + n->name();
  if (auto* s = dynamic_cast<const eng::Sprite*>(n)) {
    out.push_back(here + " " + (s->texture() ? s->texture()->name() : "-") + " " +
                  std::to_string(s->contentSize().width) + "x" +
                  std::to_string(s->contentSize().height));
  }
  for (const auto& c : n->children()) describe(c.get(), here, out);
}

class PicturesAheadTest : public GameTest {
 protected:
  // A fresh counting cache in place of the director's (after a launch, which makes a new
  // director).
  CountingTextures& freshTextures() {
    counting_ = nullptr;
    return textures();
  }
  CountingTextures& textures() {
    if (!counting_) {
      auto t = std::make_unique<CountingTextures>();
      counting_ = t.get();
      director.setTextures(std::move(t));
    }
    return *counting_;
  }
  // The pictures a screen's set-up names, in a fresh cache.
  std::set<std::string> setUpPictures(const std::string& screen, int width, int height, int level) {
    CountingTextures& t = textures();
    t.removeUnused();
    t.loads.clear();
    // Counted as the set-up ends, before the screen's first frame reads anything ahead.
    std::set<std::string> names;
    openScreen(
        [&] {
          eng::RefPtr<eng::Scene> made = createSceneNamed(screen);
          for (const auto& [name, n] : t.loads) names.insert(name);
          return made;
        },
        width, height, level);
    show(eng::Scene::create());
    return names;
  }
  std::vector<std::string> sprites() {
    std::vector<std::string> out;
    describe(screen(), "", out);
    return out;
  }

 private:
  CountingTextures* counting_ = nullptr;
};

TEST_F(PicturesAheadTest, AScreensListIsThePicturesItsSetUpShows) {
  struct Case {
    std::string screen;
    int level;
  };
  // The level screen for any dish, and every screen of each dish as that dish opens it.
  std::vector<Case> cases = {{"LevelScreen", 0}, {"LevelScreen", 3}};
  for (const DishRoute& d : dishRoutes())
    for (const char* s : d.scenes) cases.push_back({s, d.level});
  for (const Case& c : cases) {
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
      SCOPED_TRACE(c.screen + " for dish " + std::to_string(c.level) + " at " + std::to_string(w) +
                   "x" + std::to_string(h));
      setWindow(w, h);
      const std::vector<std::string> listed = picturesOfScreen(c.screen, c.level);
      ASSERT_FALSE(listed.empty());
      EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
                setUpPictures(c.screen, w, h, c.level));
    }
  }
  EXPECT_TRUE(picturesOfScreen("NoSuchScreen", 1).empty());
}

TEST_F(PicturesAheadTest, TheEffectsPicturesAreTheOnesTheSparklesAndTheBurstShow) {
  CountingTextures& t = textures();
  show(eng::Scene::create());
  t.removeUnused();
  t.loads.clear();
  setParticle(director.runningScene(), {100, 100}, false);
  setParticle(director.runningScene(), {}, true);
  std::set<std::string> shown;
  for (const auto& [name, n] : t.loads) shown.insert(name);
  EXPECT_EQ(shown, std::set<std::string>(effectPictures().begin(), effectPictures().end()));
}

TEST_F(PicturesAheadTest, EveryStepReadsTheNextOnesPicturesWhileItPlays) {
  for (const DishRoute& d : dishRoutes()) {
    for (size_t i = 0; i + 1 < d.scenes.size(); ++i) {
      const std::string step = d.scenes[i], next = d.scenes[i + 1];
      SCOPED_TRACE(step + " then " + next + " in " + d.name);
      CountingTextures& t = textures();
      show(eng::Scene::create());
      t.removeUnused();
      t.loads.clear();
      // The step enters through its fade, as the screen before it opens it.
      whichLevel = d.level;
      director.replaceScene(createSceneNamed(step).get(), 1.0);
      frames(1);
      ASSERT_EQ(sceneName(), step);
      std::vector<std::string> listed = effectPictures();
      for (const std::string& p : picturesOfScreen(next, d.level)) listed.push_back(p);
      auto listedRead = [&] {
        int n = 0;
        for (const std::string& p : listed) n += t.loads.count(p) ? t.loads.at(p) : 0;
        return n;
      };
      // Nothing is read while the fade still carries two scenes.
      const int atEntry = listedRead();
      while (director.inTransition()) frames(1);
      EXPECT_EQ(listedRead(), atEntry) << "read during the fade";
      // Then one a frame.
      for (size_t f = 0; f < listed.size() + 5; ++f) {
        const int before = listedRead();
        frames(1);
        ASSERT_LE(listedRead() - before, 1) << "one a frame";
      }
      for (const std::string& p : listed) EXPECT_EQ(t.loads[p], 1) << p << " read, once";
      // The burst it finishes with finds its picture read too.
      setParticle(screen(), {}, true);
      for (const std::string& p : effectPictures()) EXPECT_EQ(t.loads[p], 1) << p;
      // The next step, made as this one moves on, finds every one of them read.
      show(createSceneNamed(next));
      for (const std::string& p : listed) EXPECT_EQ(t.loads[p], 1) << p << " not read again";
    }
  }
  show(eng::Scene::create());
}

TEST_F(PicturesAheadTest, TheLevelScreenOpenedByPlayReadsNoPictureAndShowsTheSame) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // Reached directly: every picture read by its set-up.
    const std::set<std::string> direct = setUpPictures("LevelScreen", w, h, 0);
    openScreen([] { return createSceneNamed("LevelScreen"); }, w, h, 0);
    const std::vector<std::string> shown = sprites();
    show(eng::Scene::create());
    textures().removeUnused();

    launch(w, h);
    CountingTextures& t = freshTextures();
    seconds(2.5);  // the main screen's entrance, and its touch on
    ASSERT_EQ(sceneName(), "MainScreen");
    tap(layerPosition(find("play")));
    // The press plays out; the pictures are read meanwhile, one a frame.
    int readAhead = 0;
    auto listedRead = [&] {
      int n = 0;
      for (const std::string& p : direct) n += t.loads[p];
      return n;
    };
    while (sceneName() == "MainScreen") {
      const int before = listedRead();
      frames(1);
      if (sceneName() != "MainScreen") break;
      ASSERT_LE(listedRead() - before, 1) << "one a frame";
      readAhead = listedRead();
    }
    EXPECT_EQ(readAhead, static_cast<int>(direct.size()));
    for (const std::string& p : direct) EXPECT_EQ(t.loads[p], 1) << p << " read once, ahead";
    ASSERT_EQ(sceneName(), "LevelScreen");
    EXPECT_EQ(sprites(), shown);
  }
}

TEST_F(PicturesAheadTest, AStepLeftByItsMenuButtonReadsTheLevelScreensPicturesMeanwhile) {
  openScreen([] { return createSceneNamed("BhelV1"); }, 1024, 768, 1);
  CountingTextures& t = textures();
  seconds(2.5);
  t.loads.clear();
  tap(layerPosition(find("menu")));
  std::map<std::string, int> before;  // the loads up to the frame before the change
  while (sceneName() == "BhelV1") before = t.loads, frames(1);
  ASSERT_EQ(sceneName(), "LevelScreen");
  const std::vector<std::string> listed = picturesOfScreen("LevelScreen", 1);
  for (const std::string& p : listed) {
    EXPECT_EQ(before[p], 1) << p << " read ahead";
    EXPECT_EQ(t.loads[p], 1) << p << " and not again";
  }
  EXPECT_EQ(before.size(), listed.size()) << "and nothing else";
}

TEST_F(PicturesAheadTest, ADishTappedOnTheLevelScreenHasItsFirstStepsPicturesReadMeanwhile) {
  for (const DishRoute& d : dishRoutes()) {
    SCOPED_TRACE(d.name);
    // The carousel opens centred on the dish chosen last.
    LevelMaintain = d.level - 1;
    openScreen([] { return createSceneNamed("LevelScreen"); }, 1024, 768, 0);
    seconds(2.5);
    CountingTextures& t = freshTextures();
    auto* icon = find("level" + std::to_string(d.level));
    ASSERT_NE(icon, nullptr);
    tap(screen()->convertToNodeSpace(icon->convertToWorldSpace({391, 385})));
    const std::string first = d.scenes.front();
    std::map<std::string, int> before;
    while (sceneName() == "LevelScreen") before = t.loads, frames(1);
    ASSERT_EQ(sceneName(), first);
    for (const std::string& p : picturesOfScreen(first, d.level)) {
      EXPECT_EQ(before[p], 1) << p << " read ahead";
      EXPECT_EQ(t.loads[p], 1) << p << " and not again";
    }
    show(eng::Scene::create());
  }
}

}  // namespace
}  // namespace game::testing
