// The voice packs: every prompt and praise has words in every language, in that language's own
// script; each language is spoken by its voice; and in the generated pack every language holds
// every clip, each one audible, unclipped and of a length near the English clip's.
#include "tools/assetgen/voices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "tools/assetgen/manifest.h"
#include "tools/assetgen/run.h"

namespace {

namespace fs = std::filesystem;
using assetgen::Entry;
using assetgen::VoiceLanguage;

const std::vector<Entry>& spokenRows() {
  static const std::vector<Entry> rows = [] {
    std::vector<Entry> all, out;
    std::string error;
    if (!assetgen::loadManifest(assetgen::manifestPath(), &all, &error)) ADD_FAILURE() << error;
    for (const Entry& e : all)
      if (assetgen::isSpoken(e)) out.push_back(e);
    return out;
  }();
  return rows;
}

// The code points of a UTF-8 string (the table's words are valid UTF-8).
std::vector<uint32_t> codePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

TEST(AssetsVoices, EveryPromptAndPraiseHasWordsInEveryLanguageInItsOwnScript) {
  // The Unicode block of each language's letters; punctuation and spaces may be anything.
  const std::map<std::string, std::pair<uint32_t, uint32_t>> scripts = {
      {"hi", {0x0900, 0x097F}}, {"mr", {0x0900, 0x097F}}, {"gu", {0x0A80, 0x0AFF}},
      {"bn", {0x0980, 0x09FF}}, {"ta", {0x0B80, 0x0BFF}}, {"te", {0x0C00, 0x0C7F}},
      {"kn", {0x0C80, 0x0CFF}}, {"ml", {0x0D00, 0x0D7F}}, {"pa", {0x0A00, 0x0A7F}}};
  ASSERT_EQ(assetgen::voiceLanguages().size(), 10u);
  ASSERT_GE(spokenRows().size(), 58u) << "45 prompts and 13 praises";
  for (const VoiceLanguage& lang : assetgen::voiceLanguages()) {
    std::set<std::string> praise;
    for (const Entry& e : spokenRows()) {
      const std::string words = assetgen::spokenWords(e.name, lang.code);
      ASSERT_FALSE(words.empty()) << e.name << " has no " << lang.name << " words";
      if (e.shape == "praise") praise.insert(words);
      if (lang.code == "en") {
        for (char c : words) EXPECT_GE(static_cast<signed char>(c), 0) << e.name << ": " << words;
        continue;
      }
      const auto [lo, hi] = scripts.at(lang.code);
      int letters = 0;
      for (uint32_t cp : codePoints(words)) {
        if (cp < 0x80 || cp == 0x0964 || cp == 0x0965) continue;  // ASCII, the danda
        EXPECT_TRUE(cp >= lo && cp <= hi) << lang.name << " " << e.name << ": U+" << std::hex << cp
                                          << " is not in its script: " << words;
        ++letters;
      }
      EXPECT_GE(letters, 2) << lang.name << " " << e.name << ": " << words;
    }
    EXPECT_EQ(praise.size(), 13u) << lang.name << ": every praise says something of its own";
  }
  // The table speaks only clips that the game plays.
  std::set<std::string> rows;
  for (const Entry& e : spokenRows()) rows.insert(e.name);
  for (const std::string& clip : assetgen::spokenClips())
    EXPECT_TRUE(rows.count(clip)) << clip << " is in the voice table but no spoken row";
}

TEST(AssetsVoices, EachLanguageIsSpokenByItsOwnVoiceAndLevelled) {
  const std::map<std::string, std::string> festival = {{"en", "voice_cmu_us_slt_arctic_hts"},
                                                       {"hi", "voice_hindi_NSK_diphone"},
                                                       {"mr", "voice_marathi_NSK_diphone"},
                                                       {"te", "voice_telugu_NSK_diphone"}};
  for (const VoiceLanguage& lang : assetgen::voiceLanguages()) {
    for (const Entry& e : spokenRows()) {
      std::vector<assetgen::Command> cmds;
      std::string error;
      ASSERT_TRUE(assetgen::voiceCommands(e, lang, "/tmp/x", "/out.mp3", &cmds, &error)) << error;
      ASSERT_GE(cmds.size(), 3u);
      const assetgen::Command& say = cmds.front();
      if (festival.count(lang.code)) {
        EXPECT_EQ(say[0], "festival") << lang.name;
        EXPECT_EQ(say[2], "(" + festival.at(lang.code) + ")") << lang.name;
        // Festival's Indian dictionaries drop a word with a nukta (U+093C) whole.
        EXPECT_EQ(say.back().find("\xE0\xA4\xBC"), std::string::npos) << e.name;
      } else {
        EXPECT_EQ(say[0], "espeak-ng") << lang.name;
        EXPECT_EQ(say[2], lang.code + "+f3") << lang.name;
        EXPECT_EQ(say.back(), assetgen::spokenWords(e.name, lang.code));
      }
      const assetgen::Command& level = cmds[1];
      ASSERT_EQ(level[0], "sox");
      EXPECT_NE(std::find(level.begin(), level.end(), "norm"), level.end()) << e.name;
      EXPECT_EQ(cmds.back().front(), "lame");
      EXPECT_EQ(cmds.back().back(), "/out.mp3");
    }
  }
  Entry unknown;
  unknown.name = "Not A Clip.mp3";
  unknown.kind = assetgen::Kind::Sound;
  unknown.shape = "voice";
  std::vector<assetgen::Command> cmds;
  std::string error;
  EXPECT_FALSE(assetgen::voiceCommands(unknown, assetgen::voiceLanguages()[1], "/t", "/o.mp3",
                                       &cmds, &error));
  EXPECT_NE(error.find("Not A Clip.mp3"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------
// The generated pack

struct SoxStats {
  double seconds = 0, maxAmplitude = 0, rms = 0;
};

// sox's "stat" of one clip, through a log file of the test's own.
bool soxStats(const fs::path& clip, const fs::path& log, SoxStats* out, std::string* error) {
  fs::remove(log);
  if (!assetgen::runProgram({"sox", clip.string(), "-n", "stat"}, log.string(), error))
    return false;
  std::ifstream in(log);
  std::string line;
  int found = 0;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const double value = std::atof(line.c_str() + colon + 1);
    if (key.rfind("Length (seconds)", 0) == 0) out->seconds = value, ++found;
    if (key.rfind("Maximum amplitude", 0) == 0) out->maxAmplitude = value, ++found;
    if (key.rfind("RMS     amplitude", 0) == 0) out->rms = value, ++found;
  }
  if (found != 3) *error = "sox said no length, peak or loudness for " + clip.string();
  return found == 3;
}

TEST(AssetsPack, EveryLanguageHoldsEveryClipAudibleUnclippedAndNearTheEnglishLength) {
  const fs::path dir = assetgen::packDir();
  if (dir.empty() || !fs::is_directory(dir)) GTEST_SKIP() << "no pack at " << dir;
  const fs::path scratch =
      fs::temp_directory_path() / ("chaatcart-voice-stats-" + std::to_string(::getpid()));
  fs::create_directories(scratch);

  const auto& langs = assetgen::voiceLanguages();
  const auto& rows = spokenRows();
  std::vector<SoxStats> stats(langs.size() * rows.size());
  std::vector<std::function<bool(std::string*)>> jobs;
  for (size_t l = 0; l < langs.size(); ++l) {
    const fs::path folder = dir / "voices" / langs[l].code;
    // The index names exactly the clips of the folder.
    std::ifstream index(folder / "index.txt");
    ASSERT_TRUE(index) << "no index in " << folder;
    std::set<std::string> listed;
    for (std::string line; std::getline(index, line);) listed.insert(line);
    EXPECT_EQ(listed.size(), rows.size()) << langs[l].name;
    for (size_t r = 0; r < rows.size(); ++r) {
      const fs::path clip = folder / rows[r].name;
      ASSERT_TRUE(fs::is_regular_file(clip)) << "missing " << clip;
      EXPECT_TRUE(listed.count(rows[r].name)) << clip << " is not in the index";
      const size_t at = l * rows.size() + r;
      const fs::path log = scratch / (std::to_string(at) + ".log");
      jobs.push_back([clip, log, &stats, at](std::string* error) {
        return soxStats(clip, log, &stats[at], error);
      });
    }
  }
  for (const std::string& failure : assetgen::runJobs(jobs, 6)) ADD_FAILURE() << failure;
  fs::remove_all(scratch);

  for (size_t l = 0; l < langs.size(); ++l) {
    double shortest = 1e9, longest = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
      const SoxStats& s = stats[l * rows.size() + r];
      const SoxStats& en = stats[r];
      const std::string what = langs[l].code + "/" + rows[r].name;
      EXPECT_GT(s.rms, 0.02) << what << " is silent or nearly";
      EXPECT_LT(s.maxAmplitude, 0.999) << what << " is clipped";
      EXPECT_GT(s.seconds, 0.5) << what;
      EXPECT_LT(s.seconds, 8.0) << what;
      const double ratio = s.seconds / en.seconds;
      EXPECT_GT(ratio, 0.4) << what << ": " << s.seconds << " s against English " << en.seconds;
      EXPECT_LT(ratio, 3.5) << what << ": " << s.seconds << " s against English " << en.seconds;
      shortest = std::min(shortest, s.seconds);
      longest = std::max(longest, s.seconds);
    }
    RecordProperty(langs[l].code + "_seconds",
                   std::to_string(shortest) + ".." + std::to_string(longest));
  }
  // The English clips at the top of the pack are the English folder's.
  for (const Entry& e : rows) {
    std::ifstream a(dir / e.name, std::ios::binary),
        b(dir / "voices" / "en" / e.name, std::ios::binary);
    std::ostringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    EXPECT_EQ(sa.str(), sb.str()) << e.name;
  }
}

}  // namespace
