// Frying pani puri's puris: the props where this scene puts them (landscape as always, the plate
// and the spoon moved in for portrait), its prompt table and the prompts that cut each other off,
// the praise of each lift, no scene after it yet, and the bot frying all five. What it shares
// with sev puri's frying is played through in frying_scene_test.cpp.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "engine/particle_system.h"
#include "steps/PuriMakingPart3.h"
#include "support/frying_fixture.h"

namespace game::testing {
namespace {

class PuriMakingPart3Test : public FryingFixture {
 protected:
  PuriMakingPart3Test() : FryingFixture(paniPuriFrying()) {}
  int times(const std::vector<std::string>& heard, const std::string& file) {
    return static_cast<int>(std::count(heard.begin(), heard.end(), file));
  }
};

TEST_F(PuriMakingPart3Test, PropsStartInTheirPlacesWithTheirFlagsInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    const bool wide = w > h;
    SCOPED_TRACE(wide ? "landscape" : "portrait");
    open(2, w, h);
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
        {"oil", "CV3_Oil.png", {-728, 296}, 3, 0, 255},
        {"panFront", "PP3_Pan2.png", {-730, 296}, 3, 1, 255},
        {"spoon", "BV2_Spoon.png", spoon, 2, 1, 255},
        {"scoop", "PP3_Puri3.png", {44, 50}, 2, 1, 0},
        {"plate", "BV1_plate.png", eng::Vec2{742, 253} + d, 2, 0, 255},
        {"bottle", "DabeliV4_PanelItem1.png", eng::Vec2{727, 288} + d, 3, 0, 255},
        {"puri0", "PP3_Puri1.png", eng::Vec2{678, 255} + d, 4, 0, 255},
        {"puri1", "PP3_Puri1.png", eng::Vec2{720, 271} + d, 4, 0, 255},
        {"puri2", "PP3_Puri1.png", eng::Vec2{760, 271} + d, 4, 0, 255},
        {"puri3", "PP3_Puri1.png", eng::Vec2{804, 263} + d, 4, 0, 255},
        {"puri4", "PP3_Puri1.png", eng::Vec2{742, 240} + d, 4, 0, 255},
    };
    for (int i = 0; i < 5; ++i) {
      props.push_back({"panPuri" + std::to_string(i), "PP3_Puri1.png",
                       kInPan[static_cast<size_t>(i)], 2, 0, 255});
    }
    expectProps(props);
    EXPECT_EQ(find("scoop")->parent(), find("spoon"));
    EXPECT_EQ(find("knobOff")->tag(), 1);
    for (const char* untagged : {"knobOn", "bottle", "puri0", "puri4", "spoon"}) {
      EXPECT_EQ(find(untagged)->tag(), -1) << untagged;
    }
    struct Particles {
      const char* name;
      const char* file;
      eng::Vec2 at;
      int depth;
      float sx, sy;
    };
    for (const Particles& p :
         {Particles{"bubbles", "FryPanBubble.plist", {258, 289}, 3, 0.2f, 0.2f},
          Particles{"stream", "OilParticl.plist", {270, 410}, 2, 0.8f, 0.6f}}) {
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

TEST_F(PuriMakingPart3Test, ThePanFrontIsDrawnOverTheOilAndTheBubblesOverThePan) {
  open();
  std::vector<std::string> depth3;
  for (const auto& child : screen()->children()) {
    if (child->localZOrder() == 3) depth3.push_back(child->name());
  }
  EXPECT_EQ(depth3, (std::vector<std::string>{"oil", "panFront", "bubbles", "bottle"}));
}

TEST_F(PuriMakingPart3Test, ThePromptTablePlaysItsFourEntriesAndNothingElse) {
  openListening(2);
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {-1, {}},
      {0, {"Add Some Oil.mp3"}},
      {1, {"Potato In Bowl.mp3"}},
      {2, {"Stir It properly.mp3"}},
      {3, {"chickpea into Bowl.mp3"}},
      {4, {}},
  };
  for (const auto& [index, heard] : cases) {
    SCOPED_TRACE(index);
    screenAs<PuriMakingPart3>()->SoundPlay(index);
    EXPECT_EQ(newEffects(), heard);
  }
}

TEST_F(PuriMakingPart3Test, TheOffersAskForThePurisAndTheSpoonInTheirOwnWordsOnly) {
  // The stages that have words of their own say only those: the table's entry for the stage
  // ("Potato In Bowl.mp3", "Stir It properly.mp3") would be cut off in the frame it began.
  auto idOf = [&](const std::string& file) {
    for (const auto& c : audio().calls) {
      if (c.what == "playEffect" && c.file == file) return c.id;
    }
    return 0u;
  };
  openWithPuris();
  EXPECT_EQ(idOf("Potato In Bowl.mp3"), 0u);
  const unsigned puris = idOf("Put The Puri Into the frying Pan.mp3");
  ASSERT_NE(puris, 0u);
  EXPECT_TRUE(audio().isPlaying(puris));
  EXPECT_EQ(SFX, puris);

  dropAll();
  seconds(0.5);
  EXPECT_EQ(idOf("Stir It properly.mp3"), 0u);
  const unsigned spoon = idOf("Put The Puri into Plate From Frying Pan.mp3");
  ASSERT_NE(spoon, 0u);
  EXPECT_TRUE(audio().isPlaying(spoon));
  EXPECT_EQ(SFX, spoon);
}

TEST_F(PuriMakingPart3Test, EachLiftEndsInPraise) {
  openWithSpoon();
  std::vector<std::string> heard;
  for (int k : {3, 2, 4, 1, 0}) {
    lift(k);
    frames(180);
    const auto now = newEffects();
    heard.insert(heard.end(), now.begin(), now.end());
  }
  const int praise = static_cast<int>(std::count_if(
      heard.begin(), heard.end(), [](auto& f) { return f.rfind("Appreciation", 0) == 0; }));
  EXPECT_EQ(praise, 5);
  EXPECT_EQ(times(heard, "flour pour.mp3"), 0);
  EXPECT_EQ(times(heard, "ViewDone.mp3"), 1);
}

TEST_F(PuriMakingPart3Test, TheFillingFollowsTheFifthPuriWhateverTheDish) {
  for (int level : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(level);
    openWithSpoon(level);
    for (int k : {3, 2, 4, 1}) {
      lift(k);
      frames(180);
    }
    lift(0);
    int frame = 0;
    for (; frame < 300 && sceneName() == "PuriMakingPart3"; ++frame) frames(1);
    EXPECT_EQ(sceneName(), "PuriMakingPart4") << "after " << frame << " frames";
    EXPECT_NE(find("PhaseCompleteParticle"), nullptr);  // the burst on the frying scene
    EXPECT_TRUE(director.inTransition());
    seconds(1);
    EXPECT_FALSE(director.inTransition());
  }
}

TEST_F(PuriMakingPart3Test, TheBotFriesAllFivePurisInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(w > h ? "landscape" : "portrait");
    open(2, w, h);
    newEffects();
    Autoplay bot("pani");
    int frame = 0;
    for (; frame < 60 * 60 && sceneName() == "PuriMakingPart3"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_EQ(sceneName(), "PuriMakingPart4") << "after " << frame << " frames";
    seconds(0.2);  // the last puri fades onto the plate while the filling fades in
    const auto heard = newEffects();
    EXPECT_EQ(times(heard, "flour pour.mp3"), 5);
    EXPECT_EQ(times(heard, "ViewDone.mp3"), 1);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(platePuri(i)->opacity(), 255) << i;
      EXPECT_EQ(panPuri(i)->opacity(), 0) << i;
    }
    // Frying keeps no sound going: nothing was started looping.
    for (const auto& c : audio().calls) {
      EXPECT_FALSE(c.what == "playEffect" && c.value == 1) << c.file;
    }
    // The gas, the oil, five drops and five lifts of 3 s.
    EXPECT_LT(frame, 60 * 35);
  }
}

}  // namespace
}  // namespace game::testing
