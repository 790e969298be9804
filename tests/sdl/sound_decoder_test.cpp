// Sound effects decoded ahead: the samples are SDL_mixer's own, the first play takes them, and
// what the thread cannot decode is still said to be bad once, at its play.
#include "engine/sdl/sound_decoder.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <semaphore>

#include "engine/log.h"
#include "engine/sdl/sdl_audio.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

class SoundDecoderTest : public ::testing::Test {
 protected:
  SoundDecoderTest() {
    useDummyDrivers();
    setLogObserver([this](LogLevel l, const std::string& line) {
      if (l == LogLevel::kWarning) warnings.push_back(line);
    });
  }
  ~SoundDecoderTest() override { setLogObserver(nullptr); }
  int warningsAbout(const std::string& name) const {
    int n = 0;
    for (const std::string& w : warnings) n += w.find("\"" + name + "\"") != std::string::npos;
    return n;
  }

  TempAssets assets;
  std::vector<std::string> warnings;
};

TEST_F(SoundDecoderTest, SamplesAreTheOnesSdlMixerDecodes) {
  SdlAudio audio(false, 0);  // only for the open mixer
  ASSERT_TRUE(audio.hasDevice());
  MixerFormat mixer;
  ASSERT_NE(Mix_QuerySpec(&mixer.frequency, &mixer.format, &mixer.channels), 0);
  const std::vector<char> mp3 = packFile("TapItem.mp3");
  ASSERT_GT(mp3.size(), 100u) << "the pack's TapItem.mp3";
  struct Case {
    const char* name;
    std::vector<char> bytes;
  };
  const Case cases[] = {
      {"a short effect of the pack", mp3},
      {"a spoken prompt of the pack", packFile("Add Some Salt.mp3")},
      {"a long prompt of the pack", packFile("Put The Puri into Plate From Frying Pan.mp3")},
      {"an MP3 cut in half", {mp3.begin(), mp3.begin() + mp3.size() / 2}},
      {"a mono WAV at another rate", sineWav(0.4, 22050)},
      {"a WAV in the mixer's rate", sineWav(0.3, mixer.frequency)},
      {"a WAV cut in half",
       [] {
         std::vector<char> w = sineWav(0.5);
         w.resize(w.size() / 2);
         return w;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.bytes.size(), 100u);
    Mix_Chunk* theirs =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size())), 1);
    std::string why;
    Mix_Chunk* ours = decodeSound(c.bytes, mixer, &why);
    ASSERT_NE(theirs, nullptr) << Mix_GetError();
    ASSERT_NE(ours, nullptr) << why;
    EXPECT_EQ(ours->alen, theirs->alen);
    EXPECT_TRUE(ours->alen == theirs->alen &&
                std::memcmp(ours->abuf, theirs->abuf, ours->alen) == 0)
        << "samples differ";
    Mix_FreeChunk(theirs);
    Mix_FreeChunk(ours);  // the mixer frees ours as one of its own
  }
}

TEST_F(SoundDecoderTest, ContentOfNoKnownKindIsLeftToTheMixerWithNoReason) {
  MixerFormat mixer;
  std::string why = "stale";
  for (const std::vector<char>& bytes :
       {std::vector<char>(4000, 'x'), std::vector<char>{}, std::vector<char>{'I', 'D'}}) {
    EXPECT_EQ(decodeSound(bytes, mixer, &why), nullptr);
    EXPECT_EQ(why, "");
  }
  // An MP3's sync word with nothing behind it is an MP3 that will not decode: a reason.
  EXPECT_EQ(decodeSound({'\xff', '\xfb', '\x00', '\x00', '\x00'}, mixer, &why), nullptr);
  EXPECT_NE(why, "");
}

TEST_F(SoundDecoderTest, TheFolderIsDecodedAheadAndTheFirstPlayTakesItsClip) {
  std::filesystem::copy_file(std::string(CHAATCART_ASSET_DIR) + "/TapItem.mp3",
                             assets.path("TapItem.mp3"));
  assets.writeBytes("tone.wav", sineWav(0.5));
  assets.writeBytes("noise.mp3", std::vector<char>(4000, 'x'));
  assets.writeBytes("picture.png", sineWav(0.2));  // not a sound's name: not read
  SdlAudio audio;
  ASSERT_TRUE(audio.hasDevice());
  audio.waitForSoundsAhead();
  EXPECT_TRUE(audio.decodedAhead("TapItem.mp3"));
  EXPECT_TRUE(audio.decodedAhead("tone.wav"));
  EXPECT_FALSE(audio.decodedAhead("noise.mp3"));
  EXPECT_FALSE(audio.decodedAhead("picture.png"));
  EXPECT_TRUE(warnings.empty()) << "the thread says nothing: " << warnings.front();

  const unsigned id = audio.playEffect("tone.wav", true, 1, 0, 1);
  EXPECT_TRUE(audio.isPlaying(id));
  EXPECT_FALSE(audio.decodedAhead("tone.wav")) << "handed over to the player";
  EXPECT_TRUE(audio.isPlaying(audio.playEffect("TapItem.mp3", false, 1, 0, 1)));
  // The bad file is said to be bad once, when it is first played, as without the thread.
  for (int i = 0; i < 3; ++i) audio.playEffect("noise.mp3", false, 1, 0, 1);
  EXPECT_EQ(warningsAbout("noise.mp3"), 1);
  EXPECT_EQ(warnings.size(), 1u);
  audio.end();
}

TEST_F(SoundDecoderTest, AClipBegunByAThreadThatDoesNotRunIsLeftToTheCallerAtOnce) {
  assets.writeBytes("tone.wav", sineWav(0.5));
  assets.writeBytes("chime.wav", sineWav(0.3));
  SdlAudio audio(false, 0);  // only for the open mixer
  ASSERT_TRUE(audio.hasDevice());
  MixerFormat mixer;
  ASSERT_NE(Mix_QuerySpec(&mixer.frequency, &mixer.format, &mixer.channels), 0);
  // The thread stops as it begins its first clip, until the test lets it go.
  std::binary_semaphore stopped{0}, go{0};
  bool first = true;
  SoundDecoder decoder(mixer, 1 << 20, [&] {
    if (!first) return;
    first = false;
    stopped.release();
    go.acquire();
  });
  decoder.request("tone.wav");
  stopped.acquire();
  EXPECT_EQ(decoder.take("tone.wav"), nullptr) << "the first play decodes it itself";
  go.release();
  decoder.waitIdle();
  EXPECT_FALSE(decoder.hasDecoded("tone.wav")) << "the thread's clip is thrown away";
  EXPECT_EQ(decoder.bytesDecoded(), 0u);
  EXPECT_EQ(decoder.take("tone.wav"), nullptr);
  // The next clip is decoded ahead and handed over as before.
  decoder.request("chime.wav");
  decoder.waitIdle();
  ASSERT_TRUE(decoder.hasDecoded("chime.wav"));
  Mix_Chunk* chime = decoder.take("chime.wav");
  ASSERT_NE(chime, nullptr);
  EXPECT_EQ(chunkBytes(chime), decoder.bytesDecoded());
  Mix_FreeChunk(chime);
  audio.end();
}

TEST_F(SoundDecoderTest, MusicLetsGoOfItsClipAndPastTheBudgetClipsWaitForTheirPlay) {
  assets.writeBytes("tone.wav", sineWav(0.5));
  assets.writeBytes("long.wav", sineWav(2.0));
  {
    SdlAudio audio;
    audio.waitForSoundsAhead();
    ASSERT_TRUE(audio.decodedAhead("long.wav"));
    audio.playMusic("long.wav", true);
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_FALSE(audio.decodedAhead("long.wav")) << "the music streams; its clip is freed";
  }
  // A budget below one clip: nothing stays decoded, every clip still plays.
  const size_t budgets[] = {0, 1000};
  for (size_t budget : budgets) {
    SCOPED_TRACE(budget);
    SdlAudio audio(false, budget);
    audio.waitForSoundsAhead();
    for (const char* file : {"tone.wav", "long.wav"}) {
      EXPECT_FALSE(audio.decodedAhead(file)) << file;
      EXPECT_TRUE(audio.isPlaying(audio.playEffect(file, true, 1, 0, 1))) << file;
    }
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace eng::sdl::testing
