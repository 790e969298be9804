// The SDL_mixer player on SDL's dummy audio driver. Clips that must still be playing when checked
// loop, so nothing here depends on how fast the test runs.
#include "engine/sdl/sdl_audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/platform.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

// Drives SdlAudio with short generated clips and checks its ids, volumes, pauses and warnings,
// often by asking SDL_mixer directly what its channels are doing. The fixture picks the dummy
// drivers and writes the clips before a test body makes its player, since SDL reads the driver
// names when audio starts. A log observer gathers warning lines in a vector that tests search by
// file name. The last test goes through the platform instead and checks which player the director
// received.
class SdlAudioTest : public ::testing::Test {
 protected:
  SdlAudioTest() {
    useDummyDrivers();
    assets.writeBytes("tone.wav", sineWav(0.5));
    assets.writeBytes("wav inside.mp3", sineWav(0.5));  // WAV content under an MP3 name
    // Four thousand equal letters are no sound in any format, so this file exists but cannot be
    // decoded, unlike missing.mp3, which is never written.
    assets.writeBytes("noise.mp3", std::vector<char>(4000, 'x'));
    setLogObserver([this](LogLevel l, const std::string& line) {
      if (l == LogLevel::kWarning) warnings.push_back(line);
    });
  }
  // The observer writes into warnings through this, so it is removed in the destructor's body,
  // before the members are destroyed.
  ~SdlAudioTest() override { setLogObserver(nullptr); }
  int warningsAbout(const std::string& name) const {
    int n = 0;
    // The quotes belong to the search, so a name matches only where the log shows it whole. A line
    // adds at most 1, however often it names the file.
    for (const std::string& w : warnings) n += w.find("\"" + name + "\"") != std::string::npos;
    return n;
  }
  // Channels the mixer is playing now.
  static std::vector<int> busyChannels() {
    // Passing -1 to Mix_AllocateChannels asks for the current number and changes nothing.
    // Mix_Playing also counts paused channels.
    std::vector<int> out;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
      if (Mix_Playing(ch)) out.push_back(ch);
    return out;
  }

  TempAssets assets;
  std::vector<std::string> warnings;
};

TEST_F(SdlAudioTest, EveryPlayHasItsOwnIdAndNoVoiceIsStolen) {
  SdlAudio audio;
  ASSERT_TRUE(audio.hasDevice());
  std::set<unsigned> ids;
  // More clips at once than the channels the player starts with.
  for (int i = 0; i < 40; ++i) {
    // Looping keeps all 40 clips alive until the checks below, so a missing one means its channel
    // was taken by another clip.
    const unsigned id = audio.playEffect("tone.wav", true, 1, 0, 1);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out twice";
  }
  EXPECT_GE(audio.channelCount(), 40);
  for (unsigned id : ids) EXPECT_TRUE(audio.isPlaying(id)) << "id " << id;
  // Counted in the mixer itself, which shows that the ids stand for 40 separate channels and not
  // just for entries in the player's own records.
  EXPECT_EQ(busyChannels().size(), 40u);

  // The set is ordered, so this is the smallest id handed out. Only its clip may end; the loop
  // below checks the other 39.
  const unsigned stopped = *ids.begin();
  audio.stopEffect(stopped);
  EXPECT_FALSE(audio.isPlaying(stopped));
  for (unsigned id : ids) {
    if (id != stopped) {
      EXPECT_TRUE(audio.isPlaying(id)) << "id " << id;
    }
  }
  audio.stopAllEffects();
  EXPECT_TRUE(busyChannels().empty());
}

TEST_F(SdlAudioTest, StoppingZeroAnUnknownOrAStaleIdStopsNothing) {
  SdlAudio audio;
  const unsigned first = audio.playEffect("tone.wav", true, 1, 0, 1);
  audio.stopEffect(first);
  // The next clip gets the channel the first one left; the first id must not reach it.
  const unsigned second = audio.playEffect("tone.wav", true, 1, 0, 1);
  ASSERT_EQ(busyChannels().size(), 1u);
  // Tries the stale id before and after the others, then zero and a number not handed out here. If
  // ids were mapped to channels without checking who holds the channel now, the stale one would
  // silence the second clip.
  for (unsigned id : {first, 0u, second + 1000, first}) audio.stopEffect(id);
  EXPECT_TRUE(audio.isPlaying(second));
  EXPECT_FALSE(audio.isPlaying(first));
  EXPECT_FALSE(audio.isPlaying(0));
}

TEST_F(SdlAudioTest, AFileThatCannotPlayWarnsOnceAndPlaysNothing) {
  SdlAudio audio;
  for (const char* name : {"missing.mp3", "noise.mp3"}) {
    SCOPED_TRACE(name);
    std::set<unsigned> ids;
    for (int i = 0; i < 3; ++i) {
      const unsigned id = audio.playEffect(name, false, 1, 0, 1);
      EXPECT_NE(id, 0u) << "still an id, so callers may store and stop it";
      EXPECT_TRUE(ids.insert(id).second);
      EXPECT_FALSE(audio.isPlaying(id));
      audio.stopEffect(id);
    }
    // Three failed plays give one warning, so a failure has to be remembered per file and not
    // reported at each try.
    EXPECT_EQ(warningsAbout(name), 1);
    audio.playMusic(name, true);
    audio.playMusic(name, true);
    EXPECT_FALSE(audio.musicPlaying());
    // The count runs on from the effects: 1 from there and 1 from two music calls make 2. A
    // failure as an effect therefore does not silence the first one as music.
    EXPECT_EQ(warningsAbout(name), 2) << "and once more as music";
  }
  EXPECT_TRUE(busyChannels().empty());
}

TEST_F(SdlAudioTest, TheContentNotTheNamePicksTheDecoder) {
  SdlAudio audio;
  const unsigned id = audio.playEffect("wav inside.mp3", true, 1, 0, 1);
  EXPECT_TRUE(audio.isPlaying(id));
  audio.playMusic("wav inside.mp3", true);
  EXPECT_TRUE(audio.musicPlaying());
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(SdlAudioTest, MusicLoopsPausesAndResumes) {
  SdlAudio audio;
  audio.playMusic("tone.wav", true);
  EXPECT_TRUE(audio.musicPlaying());
  EXPECT_FALSE(audio.musicPaused());
  audio.pauseMusic();
  EXPECT_TRUE(audio.musicPaused());
  audio.resumeMusic();
  EXPECT_FALSE(audio.musicPaused());
  audio.playMusic("wav inside.mp3", true);  // another track replaces it
  EXPECT_TRUE(audio.musicPlaying());
}

TEST_F(SdlAudioTest, VolumesReadBackAsSetAndReachTheMixer) {
  SdlAudio audio;
  // This is the smallest normal float, not zero. Times 128 it still rounds to mixer volume 0, yet
  // it has to read back exactly, so the player must keep the float it was given and not work it
  // out again from the mixer's whole number.
  const float silent = std::ldexp(1.f, -126);  // what the game sets in the background
  struct Case {
    float volume;
    int mixer;  // 0..128
  } cases[] = {{1, 128}, {0.5f, 64}, {silent, 0}, {0, 0}};
  const unsigned loud = audio.playEffect("tone.wav", true, 1, 0, 1);
  const unsigned half = audio.playEffect("tone.wav", true, 1, -1, 0.5f);
  ASSERT_TRUE(audio.isPlaying(loud) && audio.isPlaying(half));
  // Listed by channel number, so the checks below rely on the first clip having the lower channel.
  const std::vector<int> channels = busyChannels();
  ASSERT_EQ(channels.size(), 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    audio.setMusicVolume(c.volume);
    audio.setEffectsVolume(c.volume);
    EXPECT_EQ(audio.musicVolume(), c.volume);
    EXPECT_EQ(audio.effectsVolume(), c.volume);
    EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer);
    // The clip at gain 1 and the one at gain 0.5, in the order they started.
    EXPECT_EQ(Mix_Volume(channels[0], -1), c.mixer);
    // Gain and effects volume multiply: at 0.5 the mixer level is 64 and the clip with gain 0.5
    // gets 32.
    EXPECT_EQ(Mix_Volume(channels[1], -1), static_cast<int>(std::lround(c.mixer / 2.0)));
  }
  // A clip started while the effects are silent is silent too.
  const unsigned later = audio.playEffect("tone.wav", true, 1, 0, 1);
  // The last row left the effects volume at 0, which the new clip must take on at its start and
  // not only at the next volume change.
  EXPECT_TRUE(audio.isPlaying(later));
  for (int ch : busyChannels()) EXPECT_EQ(Mix_Volume(ch, -1), 0) << "channel " << ch;
}

TEST_F(SdlAudioTest, PausedEffectsStillCountAsPlaying) {
  SdlAudio audio;
  const unsigned id = audio.playEffect("tone.wav", true, 1, 0.5f, 1);
  audio.pauseAllEffects();
  // With -1, Mix_Paused returns the number of paused channels, here the single clip.
  EXPECT_EQ(Mix_Paused(-1), 1);
  EXPECT_TRUE(audio.isPlaying(id));
  audio.resumeAllEffects();
  EXPECT_EQ(Mix_Paused(-1), 0);
  audio.stopEffect(id);
  EXPECT_FALSE(audio.isPlaying(id));
}

TEST_F(SdlAudioTest, MutedOrEndedThePlayerAcceptsEveryCall) {
  {
    // The inner scope destroys the muted player before a player with a device is made.
    SdlAudio muted(true);
    EXPECT_FALSE(muted.hasDevice());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no device opened";
    const unsigned a = muted.playEffect("tone.wav", true, 1, 0, 1);
    const unsigned b = muted.playEffect("missing.mp3", false, 1, 0, 1);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_FALSE(muted.isPlaying(a));
    muted.stopEffect(a);
    muted.playMusic("tone.wav", true);
    muted.pauseMusic();
    muted.resumeMusic();
    muted.pauseAllEffects();
    muted.resumeAllEffects();
    muted.stopAllEffects();
    muted.setEffectsVolume(0.25f);
    EXPECT_EQ(muted.effectsVolume(), 0.25f);
    EXPECT_FALSE(muted.musicPlaying());
  }
  EXPECT_TRUE(warnings.empty()) << "muted, nothing is even read";

  SdlAudio audio;
  const unsigned id = audio.playEffect("tone.wav", true, 1, 0, 1);
  // Called again at the end of the test, and the destructor still follows, so ending must bear
  // repeating. Calls in between still hand out non-zero ids.
  audio.end();
  EXPECT_FALSE(audio.isPlaying(id));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device is closed";
  audio.stopEffect(id);
  EXPECT_NE(audio.playEffect("tone.wav", false, 1, 0, 1), 0u);
  audio.playMusic("tone.wav", true);
  audio.end();
}

TEST_F(SdlAudioTest, WithNoUsableDriverItMixesOnTheDummyOne) {
  std::vector<std::string> info;
  setLogObserver([&](LogLevel l, const std::string& line) {
    if (l == LogLevel::kWarning) warnings.push_back(line);
    if (l == LogLevel::kInfo) info.push_back(line);
  });
  // SDL has no driver of this name, so opening the device with it fails and the player has to find
  // the dummy driver by itself.
  setenv("SDL_AUDIODRIVER", "no such driver", 1);  // as a machine with no sound card fails
  {
    SdlAudio audio;
    // Set back only after the constructor has run; done earlier, the player would simply be told
    // to use the dummy driver and the fallback would go untested.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_TRUE(audio.isPlaying(audio.playEffect("tone.wav", true, 1, 0, 1)));
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  // The fallback is reported as information, exactly once, and not as a warning.
  ASSERT_EQ(info.size(), 1u);
  EXPECT_NE(info[0].find("dummy driver"), std::string::npos) << info[0];
}

// A program about to exit leaves the device to the exit: closing it would wait for SDL's audio
// thread (and, on ALSA, its hot-plug thread). What it played stops all the same.
TEST_F(SdlAudioTest, AtTheProgramsEndTheDeviceIsLeftOpenAndSilent) {
  SdlAudio::leaveDeviceOpenAtEnd();
  {
    SdlAudio audio;
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_TRUE(audio.isPlaying(audio.playEffect("tone.wav", true, 1, 0, 1)));
    audio.playMusic("tone.wav", true);
    audio.end();
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "left open for the exit";
    EXPECT_TRUE(busyChannels().empty());
    EXPECT_FALSE(Mix_PlayingMusic());
  }
  SdlAudio::leaveDeviceOpenAtEnd(false);
  // What the exit would have closed.
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Where the machine has no sound at all, the platform goes straight to the dummy driver (trying
// ALSA first and giving it up waits for ALSA's hot-plug thread, up to 100 ms); anything that
// may give sound keeps SDL's own choice.
TEST(MachineHasNoSoundTest, OnlyWithNoCardNoServerAndNoAlsaSettings) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    std::set<std::string> files;
    bool noSound;
  };
  const Case cases[] = {
      {"nothing at all", {{"HOME", "/home/a"}, {"XDG_RUNTIME_DIR", "/run/user/1"}}, {}, true},
      {"no home, no runtime folder", {}, {}, true},
      {"a sound card", {}, {"/dev/snd"}, false},
      {"PulseAudio's socket",
       {{"XDG_RUNTIME_DIR", "/run/user/1"}},
       {"/run/user/1/pulse/native"},
       false},
      {"PipeWire's socket",
       {{"XDG_RUNTIME_DIR", "/run/user/1"}},
       {"/run/user/1/pipewire-0"},
       false},
      {"a sound server elsewhere", {{"PULSE_SERVER", "tcp:host"}}, {}, false},
      {"ALSA set up for the machine", {}, {"/etc/asound.conf"}, false},
      {"ALSA set up for the user", {{"HOME", "/home/a"}}, {"/home/a/.asoundrc"}, false},
      {"an ALSA device named", {{"AUDIODEV", "hw:1"}}, {}, false},
      {"a driver asked for", {{"SDL_AUDIODRIVER", "disk"}}, {}, false},
      {"an empty driver name", {{"SDL_AUDIODRIVER", ""}}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto env = [&](const char* name) -> const char* {
      for (const auto& [k, v] : c.env)
        if (k == name) return v.c_str();
      return nullptr;
    };
    auto exists = [&](const std::string& f) { return c.files.count(f) > 0; };
    EXPECT_EQ(machineHasNoSound(env, exists), c.noSound);
  }
}

// The platform hands the director a player of this kind, muted when asked.
class SdlPlatformAudioTest : public PlatformTest {};

TEST_F(SdlPlatformAudioTest, AttachInstallsTheMixerPlayer) {
  for (bool mute : {false, true}) {
    SCOPED_TRACE(mute ? "muted" : "with sound");
    start(64, 48, {64, 48}, mute);
    // The cast gives null when the director holds some other kind of player, which the assertion
    // then catches before hasDevice is called.
    auto* audio = dynamic_cast<SdlAudio*>(&director.audio());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->hasDevice(), !mute);
    // Ends this platform and its audio before the next pass starts one with the other mute
    // setting.
    platform.reset();
  }
}

}  // namespace
}  // namespace eng::sdl::testing
