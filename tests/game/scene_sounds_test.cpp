// The clips the player is told to expect: over the bot's whole run of the four dishes, in both
// orientations, every clip the game plays was expected when it played (so it was decoded ahead,
// on time), and no screen's expectation is the whole pack.
#include "common/scene_sounds.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "common/dish_routes.h"
#include "harness/autoplay.h"
#include "menus/LevelScreen.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

// Checks each play against the clips expected at that moment.
class ExpectationCheck : public eng::ForwardingAudio {
 public:
  ExpectationCheck(std::unique_ptr<eng::Audio> inner, const eng::Director& director)
      : ForwardingAudio(std::move(inner)), director_(director) {}
  void expectEffects(const std::vector<std::string>& files) override {
    expected_ = std::set<std::string>(files.begin(), files.end());
    largest = std::max(largest, expected_.size());
    ++calls;
    ForwardingAudio::expectEffects(files);
  }
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override {
    ++plays;
    if (!expected_.count(file)) {
      const eng::Scene* s = director_.runningScene();
      unexpected.push_back((s ? s->name() : "no scene") + ": " + file);
    }
    return ForwardingAudio::playEffect(file, loop, pitch, pan, gain);
  }

  bool expects(const std::string& file) const { return expected_.count(file) != 0; }

  std::vector<std::string> unexpected;
  size_t largest = 0;
  int calls = 0, plays = 0;

 private:
  const eng::Director& director_;
  std::set<std::string> expected_;
};

class SceneSoundsTest : public GameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneSoundsTest, EveryClipOfTheBotsWholeRunWasExpectedWhenItPlayed) {
  const bool portrait = GetParam();
  auto check = std::make_unique<ExpectationCheck>(director.takeAudio(), director);
  ExpectationCheck& seen = *check;
  director.setAudio(std::move(check));
  launch(portrait ? 768 : 1024, portrait ? 1024 : 768);
  Autoplay bot("all");
  int frame = 0;
  for (; frame < 60 * 3600 && !bot.finished(); ++frame) {
    bot.tick(director, nullptr);
    director.step(kFrame);
  }
  ASSERT_TRUE(bot.finished()) << "stuck in " << sceneName();
  EXPECT_EQ(bot.served().size(), 4u);
  EXPECT_GT(seen.plays, 200);
  EXPECT_GT(seen.calls, 2 * 30) << "told at each scene's entry and at the end of its fade";
  std::string list;
  for (const std::string& u : seen.unexpected) list += "\n  " + u;
  EXPECT_TRUE(seen.unexpected.empty()) << seen.unexpected.size() << " clips not expected:" << list;

  // Every effect any screen names, against the most expected at once.
  std::set<std::string> all(sharedSounds().begin(), sharedSounds().end());
  all.insert(praiseSounds().begin(), praiseSounds().end());
  for (const auto& route : dishRoutes())
    for (const char* scene : route.scenes)
      all.insert(soundsOf(scene).begin(), soundsOf(scene).end());
  all.insert(soundsOf("MainScreen").begin(), soundsOf("MainScreen").end());
  EXPECT_LT(seen.largest * 3, all.size() * 2)
      << "at most " << seen.largest << " of " << all.size() << " clips expected at once";
}

class DishMenuSoundsTest : public GameTest {};

// The dish menu expects the first clips of every dish; once one is tapped, only that dish's
// first step's (and they are all still expected as that step fades in and speaks).
TEST_F(DishMenuSoundsTest, ATappedDishLetsTheOtherDishesFirstClipsGo) {
  auto check = std::make_unique<ExpectationCheck>(director.takeAudio(), director);
  ExpectationCheck& seen = *check;
  director.setAudio(std::move(check));
  launch();
  show(LevelScreen::createScene());
  seconds(2);
  ASSERT_EQ(sceneName(), "LevelScreen");
  for (const char* first : {"BhelV1", "DabeliV1", "PuriMakingPart1"})
    for (const std::string& clip : soundsOf(first)) EXPECT_TRUE(seen.expects(clip)) << clip;
  // The centred dish is bhel puri: a tap inside its picture.
  eng::Node* card = find("level1");
  ASSERT_NE(card, nullptr);
  const eng::Vec2 p = screen()->convertToNodeSpace(card->convertToWorldSpace({391, 385}));
  drag(p, p + eng::Vec2{1, 0}, 2);
  ASSERT_EQ(whichLevel, 1);
  for (const std::string& clip : soundsOf("BhelV1")) EXPECT_TRUE(seen.expects(clip)) << clip;
  for (const char* other : {"DabeliV1", "PuriMakingPart1"})
    for (const std::string& clip : soundsOf(other)) {
      const auto& bhel = soundsOf("BhelV1");
      if (std::find(bhel.begin(), bhel.end(), clip) == bhel.end()) {
        EXPECT_FALSE(seen.expects(clip)) << other << ": " << clip;
      }
    }
  seconds(0.5);
  ASSERT_EQ(sceneName(), "BhelV1");
  for (const std::string& clip : soundsOf("BhelV1")) EXPECT_TRUE(seen.expects(clip)) << clip;
  EXPECT_TRUE(seen.unexpected.empty());
}

INSTANTIATE_TEST_SUITE_P(Orientations, SceneSoundsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "portrait" : "landscape");
                         });

TEST(SceneSoundsTableTest, EveryScreenAfterAnotherIsOneTheGameHas) {
  // A successor with no clips of its own would be a name the table does not know.
  for (const auto& route : dishRoutes()) {
    for (const char* scene : route.scenes) {
      SCOPED_TRACE(scene);
      EXPECT_FALSE(soundsOf(scene).empty());
      for (const std::string& next : screensAfter(scene, route.level))
        EXPECT_FALSE(soundsOf(next).empty()) << next;
    }
  }
  EXPECT_EQ(screensAfter("LevelScreen", 0),
            (std::vector<std::string>{"BhelV1", "DabeliV1", "PuriMakingPart1"}));
}

}  // namespace
}  // namespace game::testing
