// Sound effects decoded ahead: the samples are SDL_mixer's own, the first play takes them, and
// what the thread cannot decode is still said to be bad once, at its play. Only the clips
// expected are held: the others go once silent, and come back when they are expected again.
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
    // A WAV cut short is mended first (its samples claim only what is there): SDL's samples of
    // the cut file all the same.
    std::vector<char> bytes = c.bytes;
    if (checkWavLengths(c.bytes, &bytes, &why) == WavLengths::kCutShort) {
      EXPECT_EQ(decodeSound(c.bytes, mixer, &why), nullptr) << "left to the main thread";
      EXPECT_EQ(why, "");
    }
    Mix_Chunk* ours = decodeSound(bytes, mixer, &why);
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

// SDL's WAV reader allocates what the samples claim before it reads them: a 17 kB file that
// claimed 4 GB took 4 GB. The claims are checked against the file first.
TEST_F(SoundDecoderTest, AWavWhoseChunksClaimMoreThanItsFileIsMendedOrRefusedBeforeItIsRead) {
  const std::vector<char> wav = sineWav(0.4);  // 17 kB
  auto claiming = [&](size_t at, uint32_t length) {
    std::vector<char> w = wav;
    for (int i = 0; i < 4; ++i) w[at + i] = static_cast<char>(length >> (8 * i));
    return w;
  };
  const uint32_t samples = static_cast<uint32_t>(wav.size() - 44);
  struct Case {
    const char* name;
    std::vector<char> bytes;
    WavLengths result;
    uint32_t mended;  // what the samples claim once mended
  };
  const Case cases[] = {
      {"whole", wav, WavLengths::kFit, samples},
      {"samples claiming 4 GB", claiming(40, 0xffffffffu), WavLengths::kCutShort, samples},
      {"samples one byte too long", claiming(40, samples + 1), WavLengths::kCutShort, samples},
      {"cut in half",
       {wav.begin(), wav.begin() + wav.size() / 2},
       WavLengths::kCutShort,
       static_cast<uint32_t>(wav.size() / 2 - 44)},
      {"a format chunk claiming 4 GB", claiming(16, 0xffffffffu), WavLengths::kDamaged, 0},
      {"a header and nothing else", {wav.begin(), wav.begin() + 12}, WavLengths::kDamaged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> fixed;
    std::string why;
    ASSERT_EQ(checkWavLengths(c.bytes, &fixed, &why), c.result) << why;
    if (c.result != WavLengths::kFit) {
      EXPECT_NE(why, "");
    }
    if (c.result == WavLengths::kCutShort) {
      ASSERT_EQ(fixed.size(), c.bytes.size());
      const auto* u = reinterpret_cast<const unsigned char*>(fixed.data()) + 40;
      EXPECT_EQ(u[0] | (u[1] << 8) | (u[2] << 16) | (uint32_t{u[3]} << 24), c.mended);
    }
  }

  // Played: the one thread leaves it, the first play mends it and says so once, and it plays
  // what the file holds.
  SdlAudio audio;
  ASSERT_TRUE(audio.hasDevice());
  assets.writeBytes("liar.wav", claiming(40, 0xffffffffu));
  assets.writeBytes("broken.wav", claiming(16, 0xffffffffu));
  audio.waitForSoundsAhead();
  EXPECT_FALSE(audio.decodedAhead("liar.wav"));
  for (int i = 0; i < 3; ++i) {
    const unsigned id = audio.playEffect("liar.wav", false, 1, 0, 1);
    EXPECT_TRUE(audio.isPlaying(id));
    audio.stopEffect(id);
    EXPECT_FALSE(audio.isPlaying(audio.playEffect("broken.wav", false, 1, 0, 1)));
  }
  EXPECT_EQ(warningsAbout("liar.wav"), 1);
  EXPECT_EQ(warningsAbout("broken.wav"), 1);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("cut short (the samples claim 4294967295 bytes and the file has " +
                             std::to_string(samples)),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("cannot be used (a damaged WAV"), std::string::npos) << warnings[1];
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

TEST_F(SoundDecoderTest, TheExpectedClipsAreDecodedAheadAndTheFirstPlayTakesItsClip) {
  std::filesystem::copy_file(std::string(CHAATCART_ASSET_DIR) + "/TapItem.mp3",
                             assets.path("TapItem.mp3"));
  assets.writeBytes("tone.wav", sineWav(0.5));
  assets.writeBytes("chime.wav", sineWav(0.2));
  assets.writeBytes("noise.mp3", std::vector<char>(4000, 'x'));
  SdlAudio audio;
  ASSERT_TRUE(audio.hasDevice());
  audio.waitForSoundsAhead();
  EXPECT_FALSE(audio.decodedAhead("tone.wav")) << "nothing is decoded before it is expected";
  audio.expectEffects({"TapItem.mp3", "tone.wav", "noise.mp3"});
  audio.waitForSoundsAhead();
  EXPECT_TRUE(audio.decodedAhead("TapItem.mp3"));
  EXPECT_TRUE(audio.decodedAhead("tone.wav"));
  EXPECT_FALSE(audio.decodedAhead("noise.mp3"));
  EXPECT_FALSE(audio.decodedAhead("chime.wav")) << "not expected";
  EXPECT_TRUE(warnings.empty()) << "the thread says nothing: " << warnings.front();

  const unsigned id = audio.playEffect("tone.wav", true, 1, 0, 1);
  EXPECT_TRUE(audio.isPlaying(id));
  EXPECT_FALSE(audio.decodedAhead("tone.wav")) << "handed over to the player";
  EXPECT_TRUE(audio.isPlaying(audio.playEffect("TapItem.mp3", false, 1, 0, 1)));
  EXPECT_TRUE(audio.isPlaying(audio.playEffect("chime.wav", false, 1, 0, 1)))
      << "a clip not expected still plays";
  // The bad file is said to be bad once, when it is first played, as without the thread.
  for (int i = 0; i < 3; ++i) audio.playEffect("noise.mp3", false, 1, 0, 1);
  EXPECT_EQ(warningsAbout("noise.mp3"), 1);
  EXPECT_EQ(warnings.size(), 1u);
  audio.end();
}

TEST_F(SoundDecoderTest, OnlyTheExpectedClipsAreHeldAndOneStillPlayingGoesOnceSilent) {
  for (const char* file : {"prompt.wav", "loop.wav", "next.wav", "other.wav"})
    assets.writeBytes(file, sineWav(0.4));
  SdlAudio audio;
  ASSERT_TRUE(audio.hasDevice());
  audio.expectEffects({"prompt.wav", "loop.wav"});
  audio.waitForSoundsAhead();
  ASSERT_TRUE(audio.decodedAhead("prompt.wav"));
  const size_t one = audio.soundBytes() / 2;
  ASSERT_GT(one, 0u);
  const unsigned loop = audio.playEffect("loop.wav", true, 1, 0, 1);
  audio.stopEffect(audio.playEffect("prompt.wav", false, 1, 0, 1));
  EXPECT_EQ(audio.soundBytes(), 2 * one) << "kept since they played";

  // The next screen: the silent clip goes, the looping one plays on and is kept meanwhile.
  audio.expectEffects({"next.wav"});
  audio.waitForSoundsAhead();
  EXPECT_FALSE(audio.holds("prompt.wav"));
  EXPECT_TRUE(audio.holds("loop.wav"));
  EXPECT_TRUE(audio.isPlaying(loop));
  EXPECT_TRUE(audio.decodedAhead("next.wav"));
  EXPECT_EQ(audio.soundBytes(), 2 * one);
  audio.stopEffect(loop);
  audio.expectEffects({"next.wav"});
  EXPECT_FALSE(audio.holds("loop.wav")) << "silent now";
  EXPECT_EQ(audio.soundBytes(), one);

  // Expected again, a clip let go is decoded ahead again; one never expected still plays.
  audio.expectEffects({"prompt.wav"});
  audio.waitForSoundsAhead();
  EXPECT_TRUE(audio.decodedAhead("prompt.wav"));
  EXPECT_FALSE(audio.holds("next.wav")) << "decoded ahead, never played, no longer expected";
  EXPECT_EQ(audio.soundBytes(), one);
  EXPECT_TRUE(audio.isPlaying(audio.playEffect("other.wav", false, 1, 0, 1)));
  EXPECT_TRUE(warnings.empty()) << warnings.front();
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
  const size_t held = decoder.bytesDecoded();
  Mix_Chunk* chime = decoder.take("chime.wav");
  ASSERT_NE(chime, nullptr);
  EXPECT_EQ(chunkBytes(chime), held);
  EXPECT_EQ(decoder.bytesDecoded(), 0u) << "handed over: the player holds it now";
  Mix_FreeChunk(chime);
  // A clip let go while the thread decodes it: thrown away, and decoded anew when asked again
  // (as is the one taken over above).
  first = true;
  decoder.request("chime.wav");
  stopped.acquire();
  decoder.drop("chime.wav");
  go.release();
  decoder.waitIdle();
  EXPECT_FALSE(decoder.hasDecoded("chime.wav"));
  EXPECT_EQ(decoder.bytesDecoded(), 0u);
  for (const char* file : {"chime.wav", "tone.wav"}) {
    decoder.request(file);
    decoder.waitIdle();
    EXPECT_TRUE(decoder.hasDecoded(file)) << file;
  }
  decoder.drop("tone.wav");
  EXPECT_FALSE(decoder.hasDecoded("tone.wav"));
  EXPECT_EQ(decoder.bytesDecoded(), held) << "only the chime's samples are left";
  audio.end();
}

TEST_F(SoundDecoderTest, MusicLetsGoOfItsClipAndPastTheBudgetClipsWaitForTheirPlay) {
  assets.writeBytes("tone.wav", sineWav(0.5));
  assets.writeBytes("long.wav", sineWav(2.0));
  {
    SdlAudio audio;
    audio.expectEffects({"tone.wav", "long.wav"});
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
    audio.expectEffects({"tone.wav", "long.wav"});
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
