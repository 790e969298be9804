// Golden runs: the bot plays each dish, seeded, from launch to the replay in both orientations,
// and every scene it enters comes in on the frame it came in on when this table was written. A
// change that only moves code moves none of them; one that changes what a step does, how long it
// animates or what the bot touches moves a frame, and the table is written again on purpose
// (the failure prints the whole run, ready to paste).
#include <ostream>
#include <string>
#include <vector>

#include "harness/autoplay.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

struct Entry {
  const char* scene;
  int frame;  // the step in which the scene became the running one (0 is the launch)
  bool operator==(const Entry& o) const {
    return std::string(scene) == o.scene && frame == o.frame;
  }
};

struct Golden {
  const char* dish;
  bool portrait;
  std::vector<Entry> entries;
};

// clang-format off
const Golden kGolden[] = {
    {"bhel", false, {{"MainScreen", 0}, {"LevelScreen", 270}, {"BhelV1", 435}, {"BhelV2", 2446}, {"BhelV3", 3915}, {"EatingView", 5849}, {"EatingView", 6191}}},
    {"bhel", true, {{"MainScreen", 0}, {"LevelScreen", 270}, {"BhelV1", 435}, {"BhelV2", 2416}, {"BhelV3", 3881}, {"EatingView", 5679}, {"EatingView", 6021}}},
    {"pani", false, {{"MainScreen", 0}, {"LevelScreen", 270}, {"DabeliV1", 492}, {"BhelV2", 993}, {"DabeliV3", 2462}, {"PuriMakingPart1", 2782}, {"PuriMakingPart2", 3822}, {"PuriMakingPart3", 4824}, {"PuriMakingPart4", 6430}, {"PuriMakingPart6", 7342}, {"EatingView", 9544}, {"EatingView", 9886}}},
    {"pani", true, {{"MainScreen", 0}, {"LevelScreen", 270}, {"DabeliV1", 492}, {"BhelV2", 991}, {"DabeliV3", 2456}, {"PuriMakingPart1", 2776}, {"PuriMakingPart2", 3790}, {"PuriMakingPart3", 4790}, {"PuriMakingPart4", 6370}, {"PuriMakingPart6", 7240}, {"EatingView", 9432}, {"EatingView", 9774}}},
    {"samosa", false, {{"MainScreen", 0}, {"LevelScreen", 270}, {"PuriMakingPart1", 492}, {"SamosaV2", 1532}, {"SamosaV3", 3174}, {"SamosaV4", 4268}, {"EatingView", 5044}, {"EatingView", 5386}}},
    {"samosa", true, {{"MainScreen", 0}, {"LevelScreen", 270}, {"PuriMakingPart1", 492}, {"SamosaV2", 1506}, {"SamosaV3", 3032}, {"SamosaV4", 4128}, {"EatingView", 4900}, {"EatingView", 5242}}},
    {"sev", false, {{"MainScreen", 0}, {"LevelScreen", 270}, {"PuriMakingPart1", 492}, {"PuriMakingPart2", 1532}, {"SevPuriPart3", 2534}, {"BhelV1", 3982}, {"SevPuriPart5", 5993}, {"EatingView", 7732}, {"EatingView", 8074}}},
    {"sev", true, {{"MainScreen", 0}, {"LevelScreen", 270}, {"PuriMakingPart1", 492}, {"PuriMakingPart2", 1506}, {"SevPuriPart3", 2506}, {"BhelV1", 3932}, {"SevPuriPart5", 5913}, {"EatingView", 7608}, {"EatingView", 7950}}},
};
// clang-format on

// The run as a row of the table.
std::string said(const Golden& golden, const std::vector<std::string>& names,
                 const std::vector<int>& frames) {
  std::string out =
      std::string("{\"") + golden.dish + "\", " + (golden.portrait ? "true" : "false") + ", {";
  for (size_t i = 0; i < names.size(); ++i)
    out += (i ? ", {\"" : "{\"") + names[i] + "\", " + std::to_string(frames[i]) + "}";
  return out + "}},";
}

void PrintTo(const Golden& golden, std::ostream* out) {
  *out << golden.dish << (golden.portrait ? " in portrait" : " in landscape");
}

class DishGoldenTest : public GameTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(DishGoldenTest, EverySceneOfTheBotsSeededRunComesInOnItsFrame) {
  const Golden& golden = GetParam();
  std::vector<std::string> names;
  std::vector<int> frames;
  int frame = 0;
  director.onSceneEntered = [&](eng::Scene* scene) {
    names.push_back(scene->name());
    frames.push_back(frame);
  };
  launch(golden.portrait ? 768 : 1024, golden.portrait ? 1024 : 768);
  Autoplay bot(golden.dish);
  for (frame = 1; frame <= 60 * 900 && !bot.finished(); ++frame) {
    bot.tick(director, nullptr);
    director.step(kFrame);
  }
  ASSERT_TRUE(bot.finished()) << "stuck in " << sceneName();
  std::vector<Entry> got;
  for (size_t i = 0; i < names.size(); ++i) got.push_back({names[i].c_str(), frames[i]});
  EXPECT_TRUE(got == golden.entries) << "the run:\n" << said(golden, names, frames);
  director.onSceneEntered = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Dishes, DishGoldenTest, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<Golden>& info) {
                           return std::string(info.param.dish) +
                                  (info.param.portrait ? "_portrait" : "_landscape");
                         });

}  // namespace
}  // namespace game::testing
