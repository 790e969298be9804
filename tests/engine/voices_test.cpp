// Spoken clips in the player's language: which file plays, the fallbacks and their warnings.
#include "engine/voices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/paths.h"

namespace eng::testing {
namespace {

namespace fs = std::filesystem;

// A small pack: English speaks two clips, Hindi only one of them, Tamil's folder has no index.
class VoicesTest : public ::testing::Test {
 protected:
  VoicesTest()
      : dir(fs::temp_directory_path() / ("chaatcart-voices-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir / "voices" / "en");
    fs::create_directories(dir / "voices" / "hi");
    fs::create_directories(dir / "voices" / "ta");
    std::ofstream(dir / "voices" / "en" / "index.txt") << "Cut The Onion.mp3\nAppreciation2.mp3\n";
    std::ofstream(dir / "voices" / "hi" / "index.txt") << "Cut The Onion.mp3\r\n";
    previousAssets = assetDirectory();
    setAssetDirectory(dir.string());
    setLogObserver([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::kWarning) warnings.push_back(line);
    });
  }
  ~VoicesTest() override {
    setLogObserver(nullptr);
    setAssetDirectory(previousAssets);
    fs::remove_all(dir);
  }
  fs::path dir;
  std::string previousAssets;
  std::vector<std::string> warnings;
};

TEST_F(VoicesTest, SpokenClipsPlayFromTheirLanguageAndEverythingElseAsItIs) {
  Voices voices;
  struct Case {
    const char* language;
    const char* file;
    const char* plays;
    const char* spokenIn;
  } cases[] = {
      {"en", "Cut The Onion.mp3", "voices/en/Cut The Onion.mp3", "en"},
      {"hi", "Cut The Onion.mp3", "voices/hi/Cut The Onion.mp3", "hi"},
      {"hi", "TapItem.mp3", "TapItem.mp3", ""},
      {"hi", "FoodBg.mp3", "FoodBg.mp3", ""},
      {"en", "TapItem.mp3", "TapItem.mp3", ""},
  };
  for (const Case& c : cases) {
    voices.setLanguage(c.language);
    const Voices::Clip clip = voices.resolve(c.file);
    EXPECT_EQ(clip.file, c.plays) << c.language << " " << c.file;
    EXPECT_EQ(clip.language, c.spokenIn) << c.language << " " << c.file;
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(VoicesTest, AClipALanguageLacksIsSpokenInEnglishWithOneWarningPerClip) {
  Voices voices;
  voices.setLanguage("hi");
  for (int i = 0; i < 3; ++i) {
    const Voices::Clip clip = voices.resolve("Appreciation2.mp3");
    EXPECT_EQ(clip.file, "voices/en/Appreciation2.mp3");
    EXPECT_EQ(clip.language, "en");
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Appreciation2.mp3"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("hi"), std::string::npos) << warnings[0];
  // A folder with no index, and a language the pack has no folder for: each clip once.
  for (const char* code : {"ta", "kn"}) {
    warnings.clear();
    voices.setLanguage(code);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(voices.resolve("Cut The Onion.mp3").file, "voices/en/Cut The Onion.mp3") << code;
      EXPECT_EQ(voices.resolve("Appreciation2.mp3").language, "en") << code;
    }
    EXPECT_EQ(warnings.size(), 2u) << code;
    EXPECT_FALSE(voices.hasLanguage(code));
  }
  EXPECT_TRUE(voices.hasLanguage("hi"));
}

TEST_F(VoicesTest, ACodeIsAFolderNameNeverAPath) {
  fs::create_directories(dir / "elsewhere");
  std::ofstream(dir / "elsewhere" / "index.txt") << "Cut The Onion.mp3\n";
  Voices voices;
  for (const char* code : {"../elsewhere", "..", "", "hi/../../elsewhere"}) {
    voices.setLanguage(code);
    EXPECT_EQ(voices.resolve("Cut The Onion.mp3").file, "voices/en/Cut The Onion.mp3") << code;
    EXPECT_FALSE(voices.hasLanguage(code)) << code;
  }
}

TEST_F(VoicesTest, APackWithoutVoiceFoldersPlaysItsClipsAsTheyAre) {
  setAssetDirectory((dir / "voices").string());  // no voices/en/index.txt under it
  Voices voices;
  voices.setLanguage("hi");
  const Voices::Clip clip = voices.resolve("Cut The Onion.mp3");
  EXPECT_EQ(clip.file, "Cut The Onion.mp3");
  EXPECT_EQ(clip.language, "");
  EXPECT_TRUE(warnings.empty());
  // Back on the full pack, its indexes are read afresh.
  setAssetDirectory(dir.string());
  EXPECT_EQ(voices.resolve("Cut The Onion.mp3").file, "voices/hi/Cut The Onion.mp3");
}

TEST_F(VoicesTest, TheSpokenPlayerHandsThePlayerTheLanguagesFileAndPassesTheRestOn) {
  auto recording = std::make_unique<RecordingAudio>(nullptr);
  RecordingAudio* inner = recording.get();
  Voices voices;
  voices.setLanguage("hi");
  SpokenAudio audio(std::move(recording), voices);
  const unsigned id = audio.playEffect("Cut The Onion.mp3", false, 1, 0, 1);
  audio.playEffect("TapItem.mp3", false, 1, 0, 1);
  audio.stopEffect(id);
  audio.playMusic("FoodBg.mp3", true);
  audio.setEffectsVolume(0.5f);
  EXPECT_EQ(inner->effectsPlayed(),
            (std::vector<std::string>{"voices/hi/Cut The Onion.mp3", "TapItem.mp3"}));
  ASSERT_EQ(inner->calls.size(), 5u);
  EXPECT_EQ(inner->calls[2].what, "stopEffect");
  EXPECT_EQ(inner->calls[2].id, id);
  EXPECT_EQ(inner->calls[3].file, "FoodBg.mp3");
  EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
}

}  // namespace
}  // namespace eng::testing
