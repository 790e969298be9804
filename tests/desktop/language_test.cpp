// The real program speaks the chosen language: the trace names it for spoken clips only, the
// choice is kept for the next run, and an unknown code speaks English with one warning.
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/game_fixture.h"
#include "support/run_program.h"

namespace game::testing {
namespace {

std::vector<nlohmann::json> soundEvents(const std::string& path) {
  std::vector<nlohmann::json> sounds;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    auto e = nlohmann::json::parse(line);
    if (e["event"] == "sound") sounds.push_back(e);
  }
  return sounds;
}

// The language each spoken clip of the run was heard in ("-" for a clip that is not spoken).
std::map<std::string, std::string> languagesHeard(const std::vector<nlohmann::json>& sounds) {
  std::map<std::string, std::string> heard;
  for (const auto& e : sounds)
    heard[e["file"]] = e.contains("language") ? e["language"].get<std::string>() : "-";
  return heard;
}

using LanguageProgramTest = GameTest;

TEST_F(LanguageProgramTest, TheChosenLanguageIsHeardInTheTraceAndKeptForTheNextRun) {
  // With sound (SDL's dummy driver where there is no card), so the clips are really loaded.
  const std::vector<std::string> run = {"--headless", "--home", home,
                                        "--autoplay", "bhel",   "--trace"};
  ProgramRun first = runCapturing(
      [&] {
        auto a = run;
        a.insert(a.end(), {home + "first.jsonl", "--language", "mr"});
        return a;
      }(),
      home);
  ASSERT_EQ(first.status, 0) << first.err;
  auto heard = languagesHeard(soundEvents(home + "first.jsonl"));
  EXPECT_EQ(heard["Cut The Onion.mp3"], "mr");
  EXPECT_EQ(heard["TapItem.mp3"], "-") << "effects are shared, and say no language";
  for (const auto& [file, language] : heard) {
    if (file.rfind("Appreciation", 0) == 0) {
      EXPECT_EQ(language, "mr") << file;
    }
  }
  EXPECT_EQ(first.errLinesWith("could not be"), 0) << first.err;
  EXPECT_EQ(first.errLinesWith("has no mr recording"), 0) << first.err;

  // No flag: the parent's choice from the store, whatever the system says.
  auto a = run;
  a.insert(a.end(), {home + "second.jsonl"});
  ProgramRun second = runCapturing(a, home);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(languagesHeard(soundEvents(home + "second.jsonl"))["Cut The Onion.mp3"], "mr");
}

TEST_F(LanguageProgramTest, AnUnknownLanguageSpeaksEnglishWithOneWarning) {
  ProgramRun r = runCapturing({"--headless", "--mute", "--home", home, "--autoplay", "bhel",
                               "--trace", home + "t.jsonl", "--language", "xx"},
                              home);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.errLinesWith("does not speak \"xx\""), 1) << r.err;
  const auto sounds = soundEvents(home + "t.jsonl");
  EXPECT_EQ(languagesHeard(sounds)["Cut The Onion.mp3"], "en");
  // The game's own names are the trace's: no folder shows.
  for (const auto& e : sounds)
    EXPECT_EQ(e["file"].get<std::string>().find('/'), std::string::npos) << e.dump();
}

}  // namespace
}  // namespace game::testing
