// The dish routes: the four chains as the game plays them, which step goes on to which scene for
// each dish (and which stay put for a dish that does not come their way), and every scene of
// every route built by its class name.
#include "common/dish_routes.h"

#include <string>
#include <vector>

#include "common/scene_factory.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

std::vector<std::string> names(const std::vector<const char*>& scenes) {
  return {scenes.begin(), scenes.end()};
}

TEST(DishRoutes, EachDishTakesItsChainOfScenes) {
  struct Case {
    int level;
    const char* name;
    std::vector<std::string> scenes;
  };
  const Case cases[] = {
      {1, "bhel", {"BhelV1", "BhelV2", "BhelV3", "EatingView"}},
      {2,
       "pani",
       {"DabeliV1", "BhelV2", "DabeliV3", "PuriMakingPart1", "PuriMakingPart2", "PuriMakingPart3",
        "PuriMakingPart4", "PuriMakingPart6", "EatingView"}},
      {3, "samosa", {"PuriMakingPart1", "SamosaV2", "SamosaV3", "SamosaV4", "EatingView"}},
      {4,
       "sev",
       {"PuriMakingPart1", "PuriMakingPart2", "SevPuriPart3", "BhelV1", "SevPuriPart5",
        "EatingView"}},
  };
  ASSERT_EQ(dishRoutes().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dishRoutes()[i].level, c.level);
    ASSERT_EQ(dishRoute(c.level), dishRoute(c.name));
    ASSERT_NE(dishRoute(c.level), nullptr);
    EXPECT_EQ(names(dishRoute(c.level)->scenes), c.scenes);
  }
  for (int level : {0, 5, -1}) EXPECT_EQ(dishRoute(level), nullptr) << level;
  for (const char* name : {"", "pizza", "Bhel", "all"}) EXPECT_EQ(dishRoute(name), nullptr) << name;
}

TEST(DishRoutes, SharedStepsGoOnByTheDishAndTheOthersWhateverTheDish) {
  struct Case {
    const char* scene;
    int level;
    const char* next;  // null: the scene stays
  };
  const Case cases[] = {
      // Shared, or checking for their own dish: by `whichLevel`.
      {"BhelV1", 1, "BhelV2"},
      {"BhelV1", 4, "SevPuriPart5"},
      {"BhelV1", 2, nullptr},
      {"BhelV1", 0, nullptr},
      {"BhelV2", 1, "BhelV3"},
      {"BhelV2", 2, "DabeliV3"},
      {"BhelV2", 3, nullptr},
      {"DabeliV3", 2, "PuriMakingPart1"},
      {"DabeliV3", 0, nullptr},
      {"PuriMakingPart1", 2, "PuriMakingPart2"},
      {"PuriMakingPart1", 3, "SamosaV2"},
      {"PuriMakingPart1", 4, "PuriMakingPart2"},
      {"PuriMakingPart1", 1, nullptr},
      {"PuriMakingPart2", 2, "PuriMakingPart3"},
      {"PuriMakingPart2", 4, "SevPuriPart3"},
      {"PuriMakingPart2", 3, nullptr},
      {"SevPuriPart3", 4, "BhelV1"},
      {"SevPuriPart3", 2, nullptr},
      // One dish's steps: the same successor for any value.
      {"DabeliV1", 0, "BhelV2"},
      {"DabeliV1", 1, "BhelV2"},
      {"BhelV3", 3, "EatingView"},
      {"PuriMakingPart3", 4, "PuriMakingPart4"},
      {"PuriMakingPart4", 0, "PuriMakingPart6"},
      {"PuriMakingPart6", 7, "EatingView"},
      {"SamosaV2", 0, "SamosaV3"},
      {"SamosaV3", 1, "SamosaV4"},
      {"SamosaV4", 2, "EatingView"},
      {"SevPuriPart5", 0, "EatingView"},
      // The meal and the screens outside the chains lead nowhere from here.
      {"EatingView", 1, nullptr},
      {"LevelScreen", 1, nullptr},
      {"Pizza", 1, nullptr},
  };
  for (const Case& c : cases) {
    const char* next = successorOf(c.scene, c.level);
    EXPECT_EQ(std::string(next ? next : "(stays)"), std::string(c.next ? c.next : "(stays)"))
        << c.scene << " with whichLevel " << c.level;
  }
}

using DishRoutesSceneTest = GameTest;

TEST_F(DishRoutesSceneTest, EveryScreenIsBuiltByItsClassName) {
  launch();
  std::vector<std::string> all = {"MainScreen", "LevelScreen"};
  for (const DishRoute& route : dishRoutes())
    all.insert(all.end(), route.scenes.begin(), route.scenes.end());
  for (const std::string& name : all) {
    eng::RefPtr<eng::Scene> scene = createSceneNamed(name);
    ASSERT_NE(scene, nullptr) << name;
    EXPECT_EQ(scene->name(), name);
    ASSERT_EQ(scene->children().size(), 1u) << name;
    EXPECT_EQ(scene->children().front()->name(), name);
  }
  EXPECT_EQ(createSceneNamed("Pizza"), nullptr);
  EXPECT_EQ(createSceneNamed(""), nullptr);
}

}  // namespace
}  // namespace game::testing
