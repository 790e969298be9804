// Frying sev puri's flat puris: the props where this scene puts them (landscape as always, the
// plate and the spoon moved in for portrait), the oil that waits in the pan's place, its prompt
// table, the plop of each lift, the vegetable cutting after it for sev puri and no scene for any
// other dish, and the bot frying all five. What it shares with pani puri's frying is played
// through in frying_scene_test.cpp.
#include <algorithm>
#include <string>
#include <vector>

#include "desktop/autoplay.h"
#include "engine/particle_system.h"
#include "steps/SevPuriPart3.h"
#include "support/frying_fixture.h"

namespace game::testing {
namespace {

class SevPuriPart3Test : public FryingFixture {
 protected:
  SevPuriPart3Test() : FryingFixture(sevPuriFrying()) {}
  int times(const std::vector<std::string>& heard, const std::string& file) {
    return static_cast<int>(std::count(heard.begin(), heard.end(), file));
  }
  // Lifts all five, in an order the spoon can reach one by one, each waited out.
  void liftAll() {
    for (int k : {3, 2, 4, 1, 0}) {
      lift(k);
      frames(150);
    }
  }
};

TEST_F(SevPuriPart3Test, PropsStartInTheirPlacesWithTheirFlagsInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    const bool wide = w > h;
    SCOPED_TRACE(wide ? "landscape" : "portrait");
    open(4, w, h);
    // Portrait: the plate, its puris and the bottle wait on the counter under the stove, the
    // spoon right of the pan.
    const eng::Vec2 d = wide ? eng::Vec2{0, 0} : eng::Vec2{-182, -240};
    const eng::Vec2 spoon = wide ? eng::Vec2{1850, 400} : eng::Vec2{1600, 420};
    std::vector<PropAt> props = {
        {"stove", "BV2_stove.png", {261, 195}, 1, 1, 255},
        {"gasOn", "BV2_stove.png", {100000, 100000}, 1, 1, 0},
        {"knobOff", "BV2_Switches1.png", {255, 130}, 1, 1, 255},
        {"knobOn", "BV2_Switches2.png", {255, 130}, 1, 1, 0},
        {"panBack", "PP3_Pan1.png", {-730, 296}, 1, 1, 255},
        {"oil", "CV3_Oil.png", {271, 297}, 3, 0, 255},
        {"panFront", "PP3_Pan2.png", {-730, 296}, 3, 1, 255},
        {"spoon", "BV2_Spoon.png", spoon, 2, 1, 255},
        {"scoop", "SPM_Puri4.png", {44, 40}, 2, 1, 0},
        {"plate", "SPM_plate.png", eng::Vec2{742, 253} + d, 2, 0, 255},
        {"bottle", "DabeliV4_PanelItem1.png", eng::Vec2{727, 288} + d, 3, 0, 255},
        {"puri0", "SPM_Puri1.png", eng::Vec2{696, 278} + d, 4, 0, 255},
        {"puri1", "SPM_Puri1.png", eng::Vec2{785, 278} + d, 4, 0, 255},
        {"puri2", "SPM_Puri1.png", eng::Vec2{661, 236} + d, 4, 0, 255},
        {"puri3", "SPM_Puri1.png", eng::Vec2{743, 233} + d, 4, 0, 255},
        {"puri4", "SPM_Puri1.png", eng::Vec2{828, 238} + d, 4, 0, 255},
    };
    for (int i = 0; i < 5; ++i) {
      props.push_back({"panPuri" + std::to_string(i), "SPM_Puri1.png",
                       kInPan[static_cast<size_t>(i)], 2, 0, 255});
    }
    expectProps(props);
    EXPECT_EQ(find("scoop")->parent(), find("spoon"));
    EXPECT_EQ(find("knobOff")->tag(), 1);
    struct Particles {
      const char* name;
      const char* file;
      eng::Vec2 at;
      int depth;
      float sx, sy;
    };
    for (const Particles& p :
         {Particles{"bubbles", "FryPanBubble.plist", {279, 307}, 3, 0.2f, 0.2f},
          Particles{"stream", "OilParticl.plist", {270, 430}, 2, 0.8f, 0.6f}}) {
      SCOPED_TRACE(p.name);
      auto* system = dynamic_cast<eng::ParticleSystem*>(find(p.name));
      ASSERT_NE(system, nullptr);
      EXPECT_EQ(system->file(), p.file);
      EXPECT_POINT_NEAR(system->position(), p.at);
      EXPECT_EQ(system->localZOrder(), p.depth);
      EXPECT_FLOAT_EQ(system->scaleX(), p.sx);
      EXPECT_FLOAT_EQ(system->scaleY(), p.sy);
      EXPECT_FALSE(system->isActive());
    }
    EXPECT_EQ(find("next")->scale(), 0);
  }
}

TEST_F(SevPuriPart3Test, TheOilWaitsInThePansPlaceWhileThePanSlidesInAroundIt) {
  openListening(4);
  tap(kKnob);
  frames(30);
  EXPECT_POINT_NEAR(at("oil"), eng::Vec2(271, 297));
  EXPECT_LT(at("panBack").x, 0);
  frames(30);
  EXPECT_POINT_NEAR(at("oil"), eng::Vec2(271, 297));
  EXPECT_POINT_NEAR(at("panBack"), eng::Vec2(270, 296));
  EXPECT_EQ(sprite("oil")->numberOfRunningActions(), 0);
}

TEST_F(SevPuriPart3Test, ThePromptTablePlaysItsThreeEntriesAndNothingElse) {
  openListening(4);
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {-1, {}},
      {0, {"Add Some Oil.mp3"}},
      {1, {"Put The Puri Into the frying Pan.mp3"}},
      {2, {"Put The Puri into Plate From Frying Pan.mp3"}},
      {3, {}},
  };
  for (const auto& [index, heard] : cases) {
    SCOPED_TRACE(index);
    screenAs<SevPuriPart3>()->SoundPlay(index);
    EXPECT_EQ(newEffects(), heard);
  }
}

TEST_F(SevPuriPart3Test, EachPuriPlopsIntoThePanAndOntoThePlateWithoutPraise) {
  openWithPuris(2);
  dropAll();
  seconds(1.5);
  liftAll();
  const auto heard = audio().effectsPlayed();
  EXPECT_EQ(times(heard, "flour pour.mp3"), 10);
  EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                          [](auto& f) { return f.rfind("Appreciation", 0) == 0; }),
            0);
  EXPECT_EQ(times(heard, "ViewDone.mp3"), 1);
}

TEST_F(SevPuriPart3Test, SevPuriGoesOnToTheVegetableCuttingAfterA1sFade) {
  openWithSpoon(4);
  for (int k : {3, 2, 4, 1}) {
    lift(k);
    frames(150);
  }
  lift(0);
  frames(41);
  EXPECT_EQ(sceneName(), "SevPuriPart3");
  EXPECT_FALSE(director.inTransition());
  frames(1);  // 0.7 s after the fifth lift
  EXPECT_EQ(sceneName(), "BhelV1");
  EXPECT_TRUE(director.inTransition());
  seconds(1);
  EXPECT_FALSE(director.inTransition());
  EXPECT_EQ(sceneName(), "BhelV1");
}

TEST_F(SevPuriPart3Test, ForAnyOtherDishTheFinishedStepStaysWithNothingLeftToTake) {
  for (int level : {0, 1, 2, 3}) {
    SCOPED_TRACE(level);
    openWithSpoon(level);
    liftAll();
    EXPECT_NE(find("PhaseCompleteParticle"), nullptr);
    EXPECT_FALSE(director.inTransition());
    newEffects();
    for (eng::Vec2 p : {kKnob, bottleHome(), home(0), home(4), spoonRest()}) {
      touchDown(p);
      touchMove(kPuriFinger);
      touchUp(kPuriFinger);
    }
    seconds(3);
    EXPECT_TRUE(newEffects().empty());
    EXPECT_EQ(sceneName(), "SevPuriPart3");
    for (int i = 0; i < 5; ++i) EXPECT_POINT_NEAR(at("puri" + std::to_string(i)), home(i));
  }
}

TEST_F(SevPuriPart3Test, TheBotFriesAllFivePurisAndGoesOnToTheCuttingInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(w > h ? "landscape" : "portrait");
    open(4, w, h);
    newEffects();
    Autoplay bot("sev");
    int frame = 0;
    for (; frame < 60 * 60 && sceneName() != "BhelV1"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_EQ(sceneName(), "BhelV1") << "after " << frame << " frames";
    const auto heard = newEffects();
    EXPECT_EQ(times(heard, "flour pour.mp3"), 10);
    EXPECT_EQ(times(heard, "ViewDone.mp3"), 1);
    // Frying keeps no sound going: nothing was started looping.
    for (const auto& c : audio().calls) {
      EXPECT_FALSE(c.what == "playEffect" && c.value == 1) << c.file;
    }
    // The gas, the oil, five drops and five lifts of 2.5 s: well under half a minute.
    EXPECT_LT(frame, 60 * 30);
  }
}

}  // namespace
}  // namespace game::testing
