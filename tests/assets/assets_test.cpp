// The asset pack: the manifest is well formed and complete for every name the game's sources
// use, each particle file's numbers suit what the game does with it, and a generated pack holds
// every file at the manifest's size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/assetgen/manifest.h"
#include "tools/assetgen/particles.h"
#include "tools/assetgen/scan.h"
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/voices.h"

namespace {

namespace fs = std::filesystem;
using assetgen::Entry;
using assetgen::Kind;

// The function-local static is filled by the lambda on the first call, so the tests share one
// parsed copy and the returned reference stays good for the whole run. If loading fails, the
// failure is recorded in whichever test called first; later callers get the same vector with no
// new failure. Tests that loop over it therefore also check a count, since a loop over no rows
// passes without testing anything.
const std::vector<Entry>& manifest() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> out;
    std::string error;
    if (!assetgen::loadManifest(assetgen::manifestPath(), &out, &error)) {
      // ADD_FAILURE rather than an ASSERT macro: a fatal assertion returns without a value, which
      // a lambda returning a vector does not allow.
      ADD_FAILURE() << error;
    }
    return out;
  }();
  return entries;
}

// Binary mode keeps the PNG and MP3 bytes unchanged on platforms that translate line ends. A file
// that cannot be opened gives an empty string, which pngSize and looksLikeMp3 then refuse by their
// length checks.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---------------------------------------------------------------------------------------------
// The table itself

TEST(AssetsManifest, ParsesAndListsEveryKindWithUniqueNames) {
  const std::vector<Entry>& m = manifest();
  // Fatal, because the checks inside the loop below would pass on an empty table.
  ASSERT_FALSE(m.empty());
  std::map<Kind, int> count;
  std::set<std::string> names;
  for (const Entry& e : m) {
    ++count[e.kind];
    // insert() reports false in its second member when the name is already in the set, so a
    // repeated row fails here with its name.
    EXPECT_TRUE(names.insert(e.name).second) << "listed twice: " << e.name;
    if (e.kind == Kind::Picture) {
      EXPECT_GT(e.width, 0) << e.name;
      EXPECT_GT(e.height, 0) << e.name;
    }
  }
  // The game names about 125 pictures, 60 sounds and 19 particle files; the pack adds the
  // particle textures and every numbered file of the run-time name patterns.
  EXPECT_GE(count[Kind::Picture], 125) << "got " << count[Kind::Picture];
  // Pictures and sounds have lower bounds, so rows can be added freely. The particle count is
  // exact: a new particle row means changing 19 here and in EveryTextureIsAPictureOfThePack.
  EXPECT_GE(count[Kind::Sound], 60) << "got " << count[Kind::Sound];
  EXPECT_EQ(count[Kind::Particle], 19);
}

// Each case puts its rows under a good header, so the row is the one thing that can be refused.
// The message fragment ties the refusal to the intended rule: a row turned down for another reason
// still fails the test.
TEST(AssetsManifest, RejectsBadRowsNamingTheLine) {
  const std::string header = "name\tkind\tsize\tshape\tcolours\ttext\tnote\n";
  struct Case {
    const char* what;
    std::string rows;
    const char* message;  // part of the expected error
  } cases[] = {
      {"a name listed twice",
       "a.png\tpicture\t10x10\tbutton\t-\t-\t-\na.png\tpicture\t10x10\tbutton\t-\t-\t-\n",
       "listed twice"},
      {"a picture without a size", "a.png\tpicture\t-\tbutton\t-\t-\t-\n", "size"},
      {"a size out of range", "a.png\tpicture\t0x10\tbutton\t-\t-\t-\n", "size"},
      {"an unknown kind", "a.png\tmovie\t-\tbutton\t-\t-\t-\n", "kind"},
      {"a sound not ending in .mp3", "a.wav\tsound\t-\tvoice\t-\t-\t-\n", ".mp3"},
      {"a missing column", "a.png\tpicture\t10x10\tbutton\t-\t-\n", "7 tab-separated"},
      {"an empty shape", "a.png\tpicture\t10x10\t-\t-\t-\t-\n", "shape"},
      {"a directory in the name", "x/a.png\tpicture\t10x10\tbutton\t-\t-\t-\n", "bad file name"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so an error left by an earlier one cannot satisfy the searches below.
    std::vector<Entry> out;
    std::string error;
    EXPECT_FALSE(assetgen::parseManifest(header + c.rows, "t.tsv", &out, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos)
        << c.what << ": expected a message with '" << c.message << "', got: " << error;
    // "t.tsv" is just the label passed to the parser, no such file is read; it has to come back in
    // the error, followed by a colon.
    EXPECT_NE(error.find("t.tsv:"), std::string::npos) << c.what << ": " << error;
  }
}

TEST(AssetsManifest, ReadsAlignedColumnsVariantsAndColours) {
  // The doubled tabs after "name" and "video ads.png" count as one separator, which lets the table
  // be aligned by eye. It is also why an empty cell has to be written as "-". The space inside the
  // file name does not split it.
  const std::string text =
      "# comment\n\nname\t\tkind\tsize\tshape\tcolours\ttext\tnote\n"
      "video ads.png\t\tpicture\t90x60\tbutton:video\t#ff0000, #00ff0080\tAD\ta note\n";
  std::vector<Entry> out;
  std::string error;
  ASSERT_TRUE(assetgen::parseManifest(text, "t.tsv", &out, &error)) << error;
  ASSERT_EQ(out.size(), 1u);
  const Entry& e = out[0];
  EXPECT_EQ(e.name, "video ads.png");
  // Lines are counted from 1 and include the ones that are skipped: comment 1, blank 2, header 3,
  // row 4.
  EXPECT_EQ(e.line, 4);
  EXPECT_EQ(e.width, 90);
  EXPECT_EQ(e.height, 60);
  EXPECT_EQ(e.shape, "button");
  // The shape cell "button:video" is split at the colon into shape and variant.
  EXPECT_EQ(e.variant, "video");
  // The colour cell is split at the comma and the space after it is dropped; both the six-digit
  // and the eight-digit form are kept as written.
  EXPECT_EQ(e.colours, (std::vector<std::string>{"#ff0000", "#00ff0080"}));
  EXPECT_EQ(e.text, "AD");
  EXPECT_EQ(e.note, "a note");
}

// Names the game builds at run time from a pattern: every number it can draw must be listed.
TEST(AssetsManifest, ListsEveryFileOfTheNumberedPatterns) {
  // Both ends of a range are included: {"Appreciation%d.mp3", 2, 14} asks for 13 files,
  // Appreciation2.mp3 to Appreciation14.mp3. The source scan skips names with a placeholder, so a
  // new pattern in the game is checked only once it is added to this table.
  struct Pattern {
    const char* format;
    int first, last;
  } patterns[] = {
      {"Appreciation%d.mp3", 2, 14},
      {"Sparkle_%d.mp3", 2, 4},
      {"Level%d.png", 1, 4},
      {"BV1_Fruit%d.png", 1, 5},
      {"BV1_CuttedFruit%d.png", 1, 5},
      {"DabeliV1_PotatoAnimation%d.png", 1, 5},
      {"DabeliV3_PotatoAnimation%d.png", 3, 6},
      {"SV3_Part3_Part%d.png", 1, 4},
      {"SV3_LotPart%d.png", 1, 2},
      {"BV3_Bowl2_Part%d.png", 1, 2},
      {"BV2_Switches%d.png", 1, 2},
      {"PP3_Pan%d.png", 1, 2},
      {"Eat_Bowl%d.png", 1, 2},
  };
  for (const Pattern& p : patterns) {
    for (int n = p.first; n <= p.last; ++n) {
      char name[96];
      // The format is not a literal at this point, so each one in the table must hold exactly one
      // %d; the size argument cuts a longer name instead of overrunning the buffer.
      std::snprintf(name, sizeof name, p.format, n);
      EXPECT_NE(assetgen::findEntry(manifest(), name), nullptr) << "missing " << name;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The scan of the game's sources

TEST(AssetsSourceScan, FindsLiteralsAndSkipsCommentsAndBuiltNames) {
  const std::string source = R"src(
    // "commented.png" is not used
    /* "block.mp3" neither */
    auto a = createSprite(this, "BV1_knife.png", {1, 2});
    playSFX("Cut The Onion.mp3");   char q = '"';  auto b = "not an asset";
    auto c = format("Appreciation%d.mp3", n);
    auto d = std::string("Level") + std::to_string(i) + ".png";
    auto e = "fx/Sparkle_{}.mp3";
    auto f = "dir/ToolCompleteParticle.plist";
    auto g = "say \"quoted.png\"";
    auto r = R"x(raw "inner.png" text)x";
    auto s = R"(Stir.mp3)";
  )src";
  std::vector<assetgen::AssetUse> uses = assetgen::assetNamesIn(source, "x.cpp");
  std::vector<std::string> names;
  for (const auto& u : uses) names.push_back(u.name);
  // Four names survive. The '"' character literal must not open a string, or the rest of that line
  // would be misread. Names with %d or {} and a bare ".png" are parts of built names and are left
  // out. A folder is cut from the front, so "dir/ToolCompleteParticle.plist" is reported without
  // "dir/". The quoted and raw "inner.png" samples merely contain a file name: their whole text
  // does not end in an extension.
  EXPECT_EQ(names, (std::vector<std::string>{"BV1_knife.png", "Cut The Onion.mp3",
                                             "ToolCompleteParticle.plist", "Stir.mp3"}));
  // Fatal, since the next two lines index the vector.
  ASSERT_GE(uses.size(), 2u);
  EXPECT_EQ(uses[0].line, 4);
  EXPECT_EQ(uses[1].line, 5);
}

TEST(AssetsSourceScan, DecodesEscapesAndKeepsLineNumbers) {
  const auto lits = assetgen::stringLiterals("x = \"a\\\"b\";\n\n y = \"c\\\\d\";\n");
  ASSERT_EQ(lits.size(), 2u);
  EXPECT_EQ(lits[0].first, "a\"b");
  EXPECT_EQ(lits[0].second, 1);
  EXPECT_EQ(lits[1].first, "c\\d");
  EXPECT_EQ(lits[1].second, 3);
}

TEST(AssetsSourceScan, WalksTheGivenFoldersAndSkipsMissingOnes) {
  // The process id keeps test programs running at the same time out of each other's folder;
  // remove_all clears what an earlier run with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("assets_scan_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "steps" / "deep");
  fs::create_directories(root / "other");
  std::ofstream(root / "steps" / "A.cpp") << "auto a = \"one.png\";\n";
  std::ofstream(root / "steps" / "deep" / "B.h") << "\n auto b = \"two.mp3\";\n";
  std::ofstream(root / "steps" / "notes.txt") << "\"three.png\"\n";         // not a source file
  std::ofstream(root / "other" / "C.cpp") << "auto c = \"four.plist\";\n";  // not scanned
  // "absent" and "app" do not exist under this root and must simply add nothing. "other" exists
  // but is not asked for, so four.plist must not show up.
  std::vector<assetgen::AssetUse> uses =
      assetgen::scanSources(root.string(), {"steps", "absent", "app"});
  // Removed before the assertions, because a failing ASSERT leaves the test at once and would
  // leave the folder behind.
  fs::remove_all(root);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].name, "one.png");
  // File names are reported relative to the root, so they do not contain the temporary path.
  EXPECT_EQ(uses[0].file, "steps/A.cpp");
  EXPECT_EQ(uses[1].name, "two.mp3");
  EXPECT_EQ(uses[1].file, "steps/deep/B.h");
  EXPECT_EQ(uses[1].line, 2);
}

// The important one: every picture, sound and particle file named in the game's code has a
// row, so the generated pack never lacks a file the game asks for.
TEST(AssetsSourceScan, EveryAssetTheGameNamesIsInTheManifest) {
  const std::string root = assetgen::sourceDir();
  ASSERT_FALSE(root.empty());
  // A new folder of game code has to be added here, otherwise its asset names go unchecked: a
  // folder that is not listed or not found raises no failure.
  const std::vector<std::string> folders = {"app", "common", "menus", "steps", "eating", "desktop"};
  std::vector<assetgen::AssetUse> uses = assetgen::scanSources(root, folders);
  // Misses are collected and reported by one expectation, so a single run lists all the rows to
  // add, with the file and line of each use.
  std::ostringstream missing;
  int count = 0;
  for (const auto& u : uses) {
    if (!assetgen::findEntry(manifest(), u.name)) {
      missing << "\n  " << u.file << ":" << u.line << ": \"" << u.name << "\"";
      ++count;
    }
  }
  EXPECT_EQ(count, 0) << "names used by the game but missing from " << assetgen::manifestPath()
                      << ":" << missing.str();
}

// ---------------------------------------------------------------------------------------------
// Particle files

// key -> (element type, text) of a property list's top dictionary: each <key> followed by one
// <real>, <integer> or <string> element.
std::map<std::string, std::pair<std::string, std::string>> plistValues(const std::string& text) {
  // A search for tags rather than a real XML parse, enough for the flat dictionary used here. For
  // "<key>angle</key><real>270</real>" it stores "angle" with {"real", "270"}. Text that breaks
  // the pattern ends the loop and what was read so far is returned, so callers notice a damaged
  // file by its missing keys.
  std::map<std::string, std::pair<std::string, std::string>> out;
  size_t at = 0;
  while ((at = text.find("<key>", at)) != std::string::npos) {
    const size_t keyEnd = text.find("</key>", at);
    if (keyEnd == std::string::npos) break;
    // 5 is the length of "<key>"; the 6 on the next line is that of "</key>".
    const std::string key = text.substr(at + 5, keyEnd - at - 5);
    size_t v = text.find_first_not_of(" \t\r\n", keyEnd + 6);
    if (v == std::string::npos || text[v] != '<') break;
    const size_t typeEnd = text.find('>', v);
    const std::string type = text.substr(v + 1, typeEnd - v - 1);
    // Booleans are self-closing elements, so the type read here still carries the slash. They need
    // their own branch: a search for a matching closing tag would find none and end the loop. They
    // are stored as "true" or "false" with empty text.
    if (type == "true/" || type == "false/") {
      out[key] = {type.substr(0, type.size() - 1), ""};
      at = typeEnd;
      continue;
    }
    const size_t close = text.find("</" + type + ">", typeEnd);
    if (close == std::string::npos) break;
    if (type == "real" || type == "integer" || type == "string") {
      out[key] = {type, text.substr(typeEnd + 1, close - typeEnd - 1)};
    }
    // Moves on even when the type was not stored, so a value of another type is passed over
    // instead of stopping the scan.
    at = close;
  }
  return out;
}

TEST(AssetsParticles, EveryTextureIsAPictureOfThePack) {
  int particles = 0;
  for (const Entry& e : manifest()) {
    if (e.kind != Kind::Particle) continue;
    ++particles;
    // A particle row keeps the name of its texture in the text column.
    const Entry* tex = assetgen::findEntry(manifest(), e.text);
    ASSERT_NE(tex, nullptr) << e.name << ": texture '" << e.text << "' has no row";
    EXPECT_EQ(tex->kind, Kind::Picture) << e.name;
    EXPECT_LE(std::max(tex->width, tex->height), 64) << e.name << ": a texture should be small";
  }
  // Shows that the loop really met the particle rows; without it a table with none would pass.
  EXPECT_EQ(particles, 19);
}

TEST(AssetsParticles, FilesCarryEveryKeyWithItsType) {
  const std::vector<std::string> integers = {"emitterType", "maxParticles", "blendFuncSource",
                                             "blendFuncDestination"};
  std::vector<std::string> reals = {"duration",
                                    "particleLifespan",
                                    "particleLifespanVariance",
                                    "angle",
                                    "angleVariance",
                                    "speed",
                                    "speedVariance",
                                    "gravityx",
                                    "gravityy",
                                    "sourcePositionVariancex",
                                    "sourcePositionVariancey",
                                    "startParticleSize",
                                    "startParticleSizeVariance",
                                    "finishParticleSize",
                                    "finishParticleSizeVariance",
                                    "rotationStart",
                                    "rotationStartVariance",
                                    "rotationEnd",
                                    "rotationEndVariance",
                                    "radialAcceleration",
                                    "radialAccelVariance",
                                    "tangentialAcceleration",
                                    "tangentialAccelVariance",
                                    "maxRadius",
                                    "maxRadiusVariance",
                                    "minRadius",
                                    "rotatePerSecond",
                                    "rotatePerSecondVariance"};
  for (const char* c : {"startColor", "startColorVariance", "finishColor", "finishColorVariance"}) {
    // Adds 4 x 4 = 16 names such as startColorRed, which brings the reals to 28 + 16 = 44.
    for (const char* ch : {"Red", "Green", "Blue", "Alpha"}) reals.push_back(std::string(c) + ch);
  }
  for (const Entry& e : manifest()) {
    if (e.kind != Kind::Particle) continue;
    assetgen::Emitter em;
    std::string error;
    ASSERT_TRUE(assetgen::makeEmitter(e, &em, &error)) << e.name << ": " << error;
    const std::string text = assetgen::plistText(em);
    EXPECT_NE(text.find("<plist version=\"1.0\">\n<dict>"), std::string::npos) << e.name;
    auto values = plistValues(text);
    for (const std::string& k : integers) {
      // Looked up with count() before the [] below, because [] on a map inserts a missing key and
      // would disturb the size check at the end.
      ASSERT_TRUE(values.count(k)) << e.name << " lacks " << k;
      EXPECT_EQ(values[k].first, "integer") << e.name << " " << k;
    }
    for (const std::string& k : reals) {
      ASSERT_TRUE(values.count(k)) << e.name << " lacks " << k;
      EXPECT_EQ(values[k].first, "real") << e.name << " " << k;
      char* end = nullptr;
      // strtod leaves end at the first character it cannot use, so a terminator there means
      // nothing follows the number; "1.5x" would stop at the x.
      std::strtod(values[k].second.c_str(), &end);
      EXPECT_EQ(*end, '\0') << e.name << " " << k << " = '" << values[k].second << "'";
    }
    EXPECT_EQ(values["textureFileName"], std::make_pair(std::string("string"), e.text)) << e.name;
    ASSERT_TRUE(values.count("autoRemoveOnFinish")) << e.name;
    // 4 integers, 44 reals, the texture name and the autoRemoveOnFinish flag make 50. The equality
    // also catches extra keys, so a key added to the writer must be added to the lists above.
    EXPECT_EQ(values.size(), integers.size() + reals.size() + 2) << e.name;
  }
}

// What the game does with each effect decides how it must end: bursts that nobody stops end by
// themselves; pours, streams, bubbles and chopping run until the step stops them.
TEST(AssetsParticles, EffectsEndTheWayTheGameUsesThem) {
  struct Case {
    const char* name;
    bool endsByItself;
  } cases[] = {
      {"ToolCompleteParticle.plist", true},
      {"PhaseCompleteParticle.plist", true},
      {"firework_01_pink.plist", true},
      {"PFruitCut.plist", false},
      {"FryPanBubble.plist", false},
      {"BowlWaterParticle.plist", false},
      {"OilParticl.plist", false},
      {"sugar.plist", false},
      {"onion.plist", false},
      {"tomato.plist", false},
  };
  for (const Case& c : cases) {
    const Entry* e = assetgen::findEntry(manifest(), c.name);
    ASSERT_NE(e, nullptr) << c.name;
    assetgen::Emitter em;
    std::string error;
    ASSERT_TRUE(assetgen::makeEmitter(*e, &em, &error)) << error;
    // A finite effect has to last more than 0 and less than 3 seconds. -1 is the particle format's
    // value for an emitter that runs until it is stopped, hence the exact comparison in the other
    // branch.
    if (c.endsByItself) {
      EXPECT_GT(em.duration, 0) << c.name;
      EXPECT_LT(em.duration, 3) << c.name;
    } else {
      EXPECT_EQ(em.duration, -1) << c.name;
    }
  }
  // Every burst that ends by itself also leaves its scene by itself; nothing that runs until a
  // step stops it does (the step holds it and starts it again).
  for (const Entry& e : manifest()) {
    if (e.kind != Kind::Particle) continue;
    assetgen::Emitter em;
    std::string error;
    ASSERT_TRUE(assetgen::makeEmitter(e, &em, &error)) << error;
    // Covers all particle rows, not just those in the table: a duration of 0 or more goes with
    // removal, -1 with staying in the scene.
    EXPECT_EQ(em.autoRemoveOnFinish, em.duration >= 0) << e.name;
    // The written text is checked apart from the field, since the file is what ends up in the
    // pack. The line break and tab are part of the match, so a change in the layout of plistText
    // fails here too.
    EXPECT_NE(assetgen::plistText(em).find(em.autoRemoveOnFinish
                                               ? "<key>autoRemoveOnFinish</key>\n\t<true/>"
                                               : "<key>autoRemoveOnFinish</key>\n\t<false/>"),
              std::string::npos)
        << e.name;
  }
  // The step-done burst is flipped upside down above the top edge: it must move "up" in its own
  // space to rain down, and spread across the whole width.
  assetgen::Emitter rain;
  std::string error;
  // Dereferencing is fine without a null check: the table loop above has already asserted that
  // this row and the onion row exist.
  ASSERT_TRUE(assetgen::makeEmitter(*assetgen::findEntry(manifest(), "PhaseCompleteParticle.plist"),
                                    &rain, &error));
  EXPECT_GT(rain.gravityy, 0);
  // The variance reaches to both sides of the source, so 512 spans 1024 units.
  EXPECT_GE(rain.sourcePositionVariancex, 512);
  // Pours fall into the pan below the tipped container.
  assetgen::Emitter pour;
  ASSERT_TRUE(
      assetgen::makeEmitter(*assetgen::findEntry(manifest(), "onion.plist"), &pour, &error));
  EXPECT_LT(pour.gravityy, 0);
  // Angles run anticlockwise from the right, which makes 270 degrees straight down, the same way
  // as the negative gravity.
  EXPECT_EQ(pour.angle, 270);
}

// ---------------------------------------------------------------------------------------------
// Sounds

TEST(AssetsSounds, EverySoundRowIsWrittenByLameAndVoicesSpeakTheTablesEnglish) {
  int voices = 0;
  for (const Entry& e : manifest()) {
    if (e.kind != Kind::Sound) continue;
    std::vector<assetgen::Command> cmds;
    std::string error;
    ASSERT_TRUE(assetgen::soundCommands(e, "/tmp/x", "/out/" + e.name, &cmds, &error))
        << e.name << ": " << error;
    ASSERT_FALSE(cmds.empty());
    // The last program is lame writing the file of the row.
    EXPECT_EQ(cmds.back().front(), "lame") << e.name;
    EXPECT_EQ(cmds.back().back(), "/out/" + e.name) << e.name;
    if (e.shape == "voice") {
      ++voices;
      // The English voice (voices_test.cpp checks every language).
      ASSERT_EQ(cmds.front().front(), "festival") << e.name;
      const std::string words = assetgen::spokenWords(e.name, "en");
      ASSERT_FALSE(words.empty()) << e.name;
      EXPECT_NE(cmds.front().back().find("\"" + words + "\""), std::string::npos) << e.name;
    }
  }
  EXPECT_GE(voices, 40);
}

TEST(AssetsSounds, PraiseClipsSpeakDifferentWords) {
  std::set<std::string> said;
  for (int n = 2; n <= 14; ++n) {
    const Entry* e = assetgen::findEntry(manifest(), "Appreciation" + std::to_string(n) + ".mp3");
    ASSERT_NE(e, nullptr) << n;
    EXPECT_EQ(e->shape, "praise") << e->name;
    EXPECT_FALSE(e->text.empty()) << e->name;
    // A set drops repeats, so the final size of 13 (numbers 2 to 14) holds only if no two clips
    // say the same.
    said.insert(assetgen::spokenText(*e));
  }
  EXPECT_EQ(said.size(), 13u);
}

TEST(AssetsSounds, UnknownRecipesAndVariantsAreRefused) {
  // Built by hand so that soundCommands itself is tested, without the manifest parser in front of
  // it.
  Entry e;
  e.name = "x.mp3";
  e.kind = Kind::Sound;
  std::vector<assetgen::Command> cmds;
  std::string error;
  e.shape = "trumpet";
  EXPECT_FALSE(assetgen::soundCommands(e, "/tmp/x", "/o.mp3", &cmds, &error));
  EXPECT_NE(error.find("trumpet"), std::string::npos) << error;
  // Now the shape is a known one and the variant is not, so the refusal must come from the variant
  // and the error has to name it.
  e.shape = "noise";
  e.variant = "thunder";
  EXPECT_FALSE(assetgen::soundCommands(e, "/tmp/x", "/o.mp3", &cmds, &error));
  EXPECT_NE(error.find("thunder"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------
// The generated pack (when the build has made it)

bool pngSize(const std::string& bytes, int* w, int* h) {
  // Reads the size from the fixed start of a PNG: 8 signature bytes, 4 of chunk length, 4 of chunk
  // type, then width at 16 and height at 20, which is why 24 bytes are the least it accepts. On
  // false, w and h are left untouched.
  static const char sig[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.compare(0, 8, std::string(sig, 8)) != 0) return false;
  // PNG numbers are big-endian: 00 00 04 00 is 1024. The cast to uint8_t comes first because char
  // may be signed, and a byte such as 0x80 would otherwise widen to 0xFFFFFF80 and spoil the
  // higher bytes.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
  };
  *w = static_cast<int>(be32(16));
  *h = static_cast<int>(be32(20));
  return true;
}

bool looksLikeMp3(const std::string& b) {
  if (b.size() < 4) return false;
  if (b.compare(0, 3, "ID3") == 0) return true;
  // A file without a tag starts directly with a frame, whose first 11 bits are all set: 0xFF, then
  // the top three bits of the next byte. FF FB passes, since FB & E0 is E0.
  return uint8_t(b[0]) == 0xFF && (uint8_t(b[1]) & 0xE0) == 0xE0;  // frame sync
}

TEST(AssetsPack, HoldsEveryFileAtTheManifestSize) {
  const fs::path dir = assetgen::packDir();
  // Skipped rather than failed, so the other tests can run before a pack has been generated.
  if (dir.empty() || !fs::is_directory(dir)) GTEST_SKIP() << "no pack at " << dir;
  int checked = 0;
  for (const Entry& e : manifest()) {
    if (e.kind == Kind::Runtime) {
      // Runtime rows name files the game makes itself; one found in the pack is an error, and they
      // do not count towards the total.
      EXPECT_FALSE(fs::exists(dir / e.name)) << e.name << " is the game's to write";
      continue;
    }
    const fs::path p = dir / e.name;
    // Fatal, so the test stops at the first missing file instead of adding several failures for
    // it.
    ASSERT_TRUE(fs::is_regular_file(p)) << "missing " << p;
    const std::string bytes = readFile(p);
    ++checked;
    if (e.kind == Kind::Picture) {
      int w = 0, h = 0;
      ASSERT_TRUE(pngSize(bytes, &w, &h)) << e.name << " is not a PNG";
      EXPECT_EQ(w, e.width) << e.name;
      EXPECT_EQ(h, e.height) << e.name;
    } else if (e.kind == Kind::Sound) {
      EXPECT_TRUE(looksLikeMp3(bytes)) << e.name << " is not an MP3";
      EXPECT_GT(bytes.size(), 1000u) << e.name;
    } else {
      // Reads the file from the pack with the same helper as the tests on generated text, then
      // checks that its texture was packed beside it.
      auto values = plistValues(bytes);
      EXPECT_EQ(values["textureFileName"].second, e.text) << e.name;
      EXPECT_TRUE(fs::is_regular_file(dir / e.text)) << e.name << ": texture not in the pack";
    }
  }
  // Agrees with the counts asked of the manifest: 125 pictures, 60 sounds and 19 particle files
  // already make 204.
  EXPECT_GT(checked, 200);
}

}  // namespace
