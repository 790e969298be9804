// Which language the game speaks: the system's locale, the flag, the store, and a parent's switch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "app/VoiceLanguage.h"
#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/voices.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

TEST(VoiceLanguage, TheSystemsLanguageComesFromTheLocaleVariablesInTheirOrder) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    const char* speaks;  // "" for none the game speaks
  } cases[] = {
      {{}, ""},
      {{{"LANG", "hi_IN.UTF-8"}}, "hi"},
      {{{"LANG", "kn_IN"}}, "kn"},
      {{{"LANG", "te"}}, "te"},
      {{{"LANG", "pa_IN.UTF-8@euro"}}, "pa"},
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LANG", "POSIX"}}, ""},
      {{{"LANG", "fr_FR.UTF-8"}}, ""},
      {{{"LANG", "HI_IN"}}, "hi"},
      {{{"LANG", "en_GB.UTF-8"}}, "en"},
      // The first of LC_ALL, LC_MESSAGES and LANG that is set is the one the system uses.
      {{{"LC_MESSAGES", "bn_IN.UTF-8"}, {"LANG", "hi_IN.UTF-8"}}, "bn"},
      {{{"LC_ALL", "mr_IN.UTF-8"}, {"LC_MESSAGES", "bn_IN"}, {"LANG", "hi_IN"}}, "mr"},
      {{{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "hi_IN.UTF-8"}}, ""},
      {{{"LC_ALL", ""}, {"LANG", "ml_IN"}}, "ml"},
      // LANGUAGE is a list of preferences: the first the game speaks wins, over the locale.
      {{{"LANGUAGE", "ta:en"}, {"LANG", "hi_IN.UTF-8"}}, "ta"},
      {{{"LANGUAGE", "fr:de:gu_IN"}, {"LANG", "hi_IN.UTF-8"}}, "gu"},
      {{{"LANGUAGE", "fr:de"}, {"LANG", "hi_IN.UTF-8"}}, "hi"},
      {{{"LANGUAGE", ""}, {"LC_ALL", "te_IN"}}, "te"},
      // The browser's languages, as the page hands them over.
      {{{"LANGUAGE", "ml-IN:en-US:en"}}, "ml"},
      {{{"LANGUAGE", "en-US:hi-IN"}}, "en"},
  };
  for (const Case& c : cases) {
    const std::string got = systemVoiceLanguage([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    std::string described;
    for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
    EXPECT_EQ(got, c.speaks) << described;
  }
}

TEST(VoiceLanguage, TheFlagBeatsTheStoreWhichBeatsTheSystemWhichBeatsEnglish) {
  struct Case {
    const char* flag;
    const char* stored;
    const char* system;
    const char* speaks;
    const char* from;
    bool warns;
  } cases[] = {
      {"", "", "", "en", "default", false},
      {"", "", "ta", "ta", "system", false},
      {"", "mr", "ta", "mr", "store", false},
      {"kn", "mr", "ta", "kn", "flag", false},
      {"en", "mr", "ta", "en", "flag", false},
      // An unknown code is English, said once, whoever asked for it.
      {"xx", "mr", "ta", "en", "flag", true},
      {"hi_IN", "", "", "en", "flag", true},
      {"", "klingon", "ta", "en", "store", true},
  };
  for (const Case& c : cases) {
    const VoiceLanguageChoice choice = chooseVoiceLanguage(c.flag, c.stored, c.system);
    EXPECT_EQ(choice.code, c.speaks) << c.flag << "|" << c.stored << "|" << c.system;
    EXPECT_EQ(choice.from, c.from) << c.flag << "|" << c.stored << "|" << c.system;
    EXPECT_EQ(!choice.warning.empty(), c.warns) << choice.warning;
    if (c.warns) {
      const std::string asked = *c.flag ? c.flag : c.stored;
      EXPECT_NE(choice.warning.find("\"" + asked + "\""), std::string::npos) << choice.warning;
    }
  }
  EXPECT_EQ(voiceLanguageCodes().size(), 10u);
  EXPECT_EQ(voiceLanguageCodes().front(), "en");
}

class VoiceLanguageStoreTest : public ::testing::Test {
 protected:
  VoiceLanguageStoreTest()
      : dir(fs::temp_directory_path() / ("chaatcart-lang-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::setLogObserver([this](eng::LogLevel level, const std::string&) {
      warnings += level == eng::LogLevel::kWarning;
    });
  }
  ~VoiceLanguageStoreTest() override {
    eng::setLogObserver(nullptr);
    eng::voices().setLanguage("en");
    fs::remove_all(dir);
  }
  std::string storePath() const { return (dir / "UserDefault.kv").string(); }
  fs::path dir;
  int warnings = 0;
};

TEST_F(VoiceLanguageStoreTest, TheFlagsChoiceIsKeptForTheNextRunAndTheSystemsIsNot) {
  {
    eng::KvStore store(storePath());
    EXPECT_EQ(applyVoiceLanguage("", store, "ta"), "ta");
    EXPECT_FALSE(store.has(kVoiceLanguageKey)) << "the system's language is followed, not kept";
    EXPECT_EQ(applyVoiceLanguage("gu", store, "ta"), "gu");
    EXPECT_EQ(eng::voices().language(), "gu");
  }
  {
    eng::KvStore store(storePath());  // the next run
    EXPECT_EQ(store.getString(kVoiceLanguageKey), "gu");
    EXPECT_EQ(applyVoiceLanguage("", store, "ta"), "gu");
    // A bad flag speaks English once and forgets nothing.
    EXPECT_EQ(applyVoiceLanguage("xx", store, "ta"), "en");
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(eng::voices().language(), "en");
  }
  eng::KvStore store(storePath());
  EXPECT_EQ(store.getString(kVoiceLanguageKey), "gu");
}

TEST_F(VoiceLanguageStoreTest, AParentsSwitchGoesRoundEveryLanguageAndIsKept) {
  std::vector<std::string> heard;
  {
    eng::KvStore store(storePath());
    applyVoiceLanguage("ml", store, "");
    for (size_t i = 0; i < voiceLanguageCodes().size(); ++i)
      heard.push_back(switchVoiceLanguage(store));
    EXPECT_EQ(eng::voices().language(), "ml") << "ten switches come back round";
    switchVoiceLanguage(store);
  }
  EXPECT_EQ(heard,
            (std::vector<std::string>{"pa", "en", "hi", "mr", "gu", "bn", "ta", "te", "kn", "ml"}));
  eng::KvStore store(storePath());
  EXPECT_EQ(store.getString(kVoiceLanguageKey), "pa");
  EXPECT_EQ(warnings, 0);
}

}  // namespace
}  // namespace game::testing
