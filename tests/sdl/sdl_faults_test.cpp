// Art that cannot be used: missing, empty, cut short, not a picture at all, a folder, a picture
// far too large. Each gives one warning and a visible placeholder of the size the game expects,
// so that hit and drop tests still work. Sounds that cannot play warn once and play nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "engine/log.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sprite.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

// Writes broken pictures and sounds into a temporary asset folder, loads them the way a game
// would, and checks what is logged and what still works. Picture cases first register expected
// sizes, then create the same sprite twice and read back a drawn frame; this blue fills the layer
// behind, so a placeholder shows as a change of colour. Sound cases play each file several times
// through one player. In both, a Warnings object is made after the file is written and lives for
// one case, so its counts start from zero.
constexpr Color4B kBlue{0, 0, 255, 255};

// Warnings of the log while it lives.
struct Warnings {
  // The observer keeps this object's address, so a Warnings must stay where it was made. Its
  // destructor clears the observer, so two should not overlap.
  Warnings() {
    setLogObserver([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::kWarning) lines.push_back(line);
    });
  }
  ~Warnings() { setLogObserver(nullptr); }
  int about(const std::string& name) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(name) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

// A file that cannot be opened gives an empty vector and no error, so callers that need the
// content must check the size.
std::vector<char> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG header (signature and IHDR) that claims a size, with nothing after it.
std::vector<char> pngHeader(uint32_t w, uint32_t h) {
  std::vector<char> b = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n',
                         0,      0,   0,   13,  'I',  'H',  'D',    'R'};
  // PNG stores numbers with the highest byte first: 100000 is 0x000186A0 and goes out as 00 01 86
  // A0.
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>(v >> s));
  // The first five bytes complete IHDR: 8 bits a channel, colour type 6 (RGBA), then compression,
  // filter and interlace at 0. The last four only fill the checksum's place and are not computed,
  // so the size must be judged without relying on them.
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

class PictureFaultsTest : public PlatformTest {
 protected:
  PictureFaultsTest() {
    start(400, 300, {400, 300});
    addLayer();
    assets.writePng("good.png", 40, 30, [](int, int) { return Color4B{0, 200, 0, 255}; });
    // Keeps the bytes of a valid PNG, from which the cut and altered cases are made.
    good = fileBytes(assets.path("good.png"));
  }
  void addLayer() {
    auto l = ColourLayer::create(kBlue, {400, 300});
    scene->addChild(l.get());
  }
  std::vector<char> good;
};

TEST_F(PictureFaultsTest, APictureThatCannotBeUsedIsAVisiblePlaceholderOfItsExpectedSize) {
  std::vector<char> garbage(3000);
  std::mt19937 gen(11);
  for (char& c : garbage) c = static_cast<char>(gen());
  std::vector<char> bmp;
  {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_SaveBMP(s, assets.path("bmp.bmp").c_str());
    SDL_FreeSurface(s);
    bmp = fileBytes(assets.path("bmp.bmp"));
  }
  std::vector<char> longChunk = pngHeader(40, 24);
  longChunk.insert(longChunk.end(), {0x20, 0, 0, 6, 'b', 'K', 'G', 'D', 0, 1, 2, 3});
  std::vector<char> badCrc = good;
  badCrc[good.size() / 2] ^= 0x5a;
  std::vector<char> badLastCrc = good;  // IEND's: the last byte of the file
  badLastCrc.back() ^= 0x01;
  struct Case {
    const char* name;
    const char* file;
    std::vector<char> bytes;  // empty with folder false: no file at all
    bool folder;
    const char* why;  // part of the warning
  };
  const Case cases[] = {
      {"missing", "missing.png", {}, false, "no such file"},
      {"empty", "empty.png", {'\0'}, false, "empty"},
      {"cut in half", "half.png", {good.begin(), good.begin() + good.size() / 2}, false, "damaged"},
      {"cut after its header", "header.png", {good.begin(), good.begin() + 40}, false, "damaged"},
      {"a byte changed", "crc.png", badCrc, false, "damaged"},
      {"the last chunk's check sum wrong", "iend.png", badLastCrc, false, "check sum is wrong"},
      {"random bytes", "garbage.png", garbage, false, "not a PNG"},
      {"a BMP named .png", "bmp.png", bmp, false, "not a PNG"},
      {"100000 pixels wide", "huge.png", pngHeader(100000, 10), false, "100000x10"},
      {"100000 pixels tall", "tall.png", pngHeader(10, 100000), false, "10x100000"},
      {"a pixel too wide", "wide4097.png", pngHeader(4097, 4096), false, "4097x4096"},
      {"a pixel too tall", "tall4097.png", pngHeader(4096, 4097), false, "4096x4097"},
      // Found by the fuzzer: a chunk claiming 512 MB kept the decoder busy for seconds.
      {"a chunk longer than the file", "chunk.png", longChunk, false, "runs past the end"},
      {"no pixels", "zero.png", pngHeader(0, 0), false, "0x0"},
      {"a folder", "folder.png", {}, true, "folder"},
  };
  PictureSizes expected;
  int k = 0;
  for (const Case& c : cases) expected[c.file] = {60 + 10 * k, 40 + 4 * k}, ++k;
  director.textures().setExpectedSizes(expected);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.folder) std::filesystem::create_directories(assets.path(c.file));
    if (!c.bytes.empty()) {
      std::vector<char> bytes = c.bytes;
      if (bytes == std::vector<char>{'\0'}) bytes.clear();
      assets.writeBytes(c.file, bytes);
    }
    Warnings warnings;
    auto sprite = Sprite::create(c.file);
    auto again = Sprite::create(c.file);
    EXPECT_EQ(warnings.about(c.file), 1);
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find(c.why), std::string::npos) << warnings.lines[0];
    EXPECT_TRUE(director.textures().isPlaceholder(c.file));
    const auto [w, h] = expected[c.file];
    EXPECT_EQ(sprite->contentSize(), (Size{float(w), float(h)})) << "the size hit tests need";

    // It shows: the middle of its box is no longer the blue behind it.
    sprite->setPosition(200, 150);
    scene->addChild(sprite.get());
    int fw = 0, fh = 0;
    const auto rgba = frame(&fw, &fh);
    EXPECT_FALSE(near(pixelAt(rgba, fw, 200, 150), kBlue, 40)) << "the placeholder is visible";
    EXPECT_TRUE(near(pixelAt(rgba, fw, 200 - w / 2 - 3, 150), kBlue, 0)) << "and no larger";
    sprite->removeFromParent();
  }
}

TEST_F(PictureFaultsTest, APlaceholderOfAnUnknownPictureHasTheFallbackSize) {
  Warnings warnings;
  auto sprite = Sprite::create("not-in-the-pack.png");
  EXPECT_EQ(sprite->contentSize(),
            (Size{TextureCache::kPlaceholderSize, TextureCache::kPlaceholderSize}));
  EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST_F(PictureFaultsTest, AGoodPictureDecodesAndOnlyPngIsRead) {
  std::string why;
  SDL_Surface* s = decodePicture(good.data(), good.size(), &why);
  ASSERT_NE(s, nullptr) << why;
  EXPECT_EQ(s->w, 40);
  EXPECT_EQ(s->h, 30);
  SDL_FreeSurface(s);
  EXPECT_EQ(decodePicture(good.data(), 0, &why), nullptr);
  EXPECT_EQ(decodePicture(good.data(), 23, &why), nullptr);
  EXPECT_NE(why.find("not a PNG"), std::string::npos) << why;
  // The largest picture taken, on either side.
  for (const auto& [w, h] : {std::pair{kLargestPicture, 1}, std::pair{1, kLargestPicture}}) {
    assets.writePng("edge.png", w, h, [](int, int) { return Color4B{1, 2, 3, 255}; });
    const std::vector<char> edge = fileBytes(assets.path("edge.png"));
    int gotW = 0, gotH = 0;
    EXPECT_TRUE(checkPicture(edge.data(), edge.size(), &gotW, &gotH, &why)) << why;
    EXPECT_EQ(gotW, w);
    EXPECT_EQ(gotH, h);
  }
}

// --- sounds ------------------------------------------------------------------------------------

class SoundFaultsTest : public ::testing::Test {
 protected:
  SoundFaultsTest() { useDummyDrivers(); }
  TempAssets assets;
};

TEST_F(SoundFaultsTest, ASoundCutShortEmptyOrAFolderWarnsAtMostOnceAndTheGameGoesOn) {
  const std::vector<char> wav = sineWav(0.5);
  const std::vector<char> mp3 = fileBytes(std::string(CHAATCART_ASSET_DIR) + "/TapItem.mp3");
  // Stops here if the pack could not be read, since the cuts below step 3 bytes into this vector.
  ASSERT_GT(mp3.size(), 100u) << "the pack's TapItem.mp3";
  struct Case {
    const char* name;
    const char* file;
    std::vector<char> bytes;
    bool folder;
    bool mustWarn;  // a clip cut short may still play what it has
  };
  // The WAV header takes 44 bytes. Cut at 20 it ends before the format fields, so nothing can
  // play; cut in half it keeps a whole header and part of the tone, so a warning is allowed but
  // not required.
  const Case cases[] = {
      {"empty", "empty.mp3", {}, false, true},
      {"a folder", "folder.mp3", {}, true, true},
      {"a WAV cut in half", "half.wav", {wav.begin(), wav.begin() + wav.size() / 2}, false, false},
      {"a WAV cut in its header", "head.wav", {wav.begin(), wav.begin() + 20}, false, true},
      {"an MP3 cut in half", "half.mp3", {mp3.begin(), mp3.begin() + mp3.size() / 2}, false, false},
      {"an MP3 of its first bytes", "head.mp3", {mp3.begin(), mp3.begin() + 3}, false, true},
  };
  // One player serves all cases, so harm done by one file would show in the next or in the good
  // clip at the end.
  SdlAudio audio;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Here an empty list does write a file, of length 0, unlike in the picture table.
    if (c.folder)
      std::filesystem::create_directories(assets.path(c.file));
    else
      assets.writeBytes(c.file, c.bytes);
    Warnings warnings;
    std::set<unsigned> ids;
    for (int i = 0; i < 3; ++i) {
      const unsigned id = audio.playEffect(c.file, false, 1, 0, 1);
      EXPECT_NE(id, 0u);
      EXPECT_TRUE(ids.insert(id).second) << "ids stay unique";
      audio.stopEffect(id);
    }
    audio.playMusic(c.file, true);
    audio.playMusic(c.file, true);
    EXPECT_LE(warnings.about(c.file), 2) << "at most once as a sound and once as music";
    if (c.mustWarn) {
      // With the upper limit of one each, a total of 2 means the file was reported both as a sound
      // and as music.
      EXPECT_EQ(warnings.about(c.file), 2);
    }
  }
  // A good clip still plays after all that.
  assets.writeBytes("tone.wav", wav);
  // Looped, so it cannot have ended by itself before the check.
  const unsigned id = audio.playEffect("tone.wav", true, 1, 0, 1);
  EXPECT_TRUE(audio.isPlaying(id));
}

// The main screen checks every picture of the pack ahead; a picture so checked loads as one checked
// on the spot, and one whose file changed since (damaged, or another picture) is checked again.
TEST_F(PictureFaultsTest, APictureCheckedAheadLoadsAsOneCheckedOnTheSpot) {
  assets.writePng("other.png", 24, 16, [](int, int) { return Color4B{200, 0, 0, 255}; });
  const std::vector<char> other = fileBytes(assets.path("other.png"));
  std::vector<char> damaged = good;
  damaged[good.size() / 2] ^= 0x5a;
  assets.writeBytes("kept.png", good);
  assets.writeBytes("changed.png", good);
  assets.writeBytes("damaged.png", good);
  director.textures().setExpectedSizes({{"kept.png", {40, 30}},
                                        {"changed.png", {40, 30}},
                                        {"damaged.png", {40, 30}},
                                        {"missing.png", {40, 30}}});
  // A picture a call (the smallest budget), in name order: changed, damaged, kept, missing.
  for (int calls = 1; director.textures().checkAhead(1); ++calls) ASSERT_LT(calls, 4);
  // After the check: one file is another picture now, one is damaged (both written anew, so
  // their time is not the one checked); the first stays as it was.
  // (Their times are set apart: a file rewritten within the clock's tick keeps its time.)
  assets.writeBytes("changed.png", other);
  std::filesystem::last_write_time(
      assets.path("changed.png"),
      std::filesystem::file_time_type::clock::now() + std::chrono::seconds(3));
  assets.writeBytes("damaged.png", damaged);
  std::filesystem::last_write_time(
      assets.path("damaged.png"),
      std::filesystem::file_time_type::clock::now() + std::chrono::seconds(3));
  Warnings warnings;
  auto kept = Sprite::create("kept.png");
  EXPECT_EQ(kept->contentSize(), (Size{40, 30}));
  EXPECT_FALSE(director.textures().isPlaceholder("kept.png"));
  auto changed = Sprite::create("changed.png");
  EXPECT_EQ(changed->contentSize(), (Size{24, 16})) << "the picture the file holds now";
  EXPECT_FALSE(director.textures().isPlaceholder("changed.png"));
  auto broken = Sprite::create("damaged.png");
  EXPECT_TRUE(director.textures().isPlaceholder("damaged.png"));
  EXPECT_EQ(warnings.about("damaged.png"), 1);
  auto missing = Sprite::create("missing.png");
  EXPECT_TRUE(director.textures().isPlaceholder("missing.png"));
  EXPECT_EQ(warnings.about("missing.png"), 1);

  // Each draws as the picture its file holds.
  for (auto [sprite, colour] : {std::pair{kept.get(), Color4B{0, 200, 0, 255}},
                                std::pair{changed.get(), Color4B{200, 0, 0, 255}}}) {
    sprite->setPosition(200, 150);
    scene->addChild(sprite);
    int fw = 0, fh = 0;
    const auto rgba = frame(&fw, &fh);
    EXPECT_TRUE(near(pixelAt(rgba, fw, 200, 150), colour, 2));
    sprite->removeFromParent();
  }
}

}  // namespace
}  // namespace eng::sdl::testing
