// The forwarding player: a wrapper that overrides one call still passes every other one on.
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the plays it sees; everything else is the base's.
class CountingAudio : public eng::ForwardingAudio {
 public:
  using ForwardingAudio::ForwardingAudio;
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override {
    ++plays;
    return ForwardingAudio::playEffect(file, loop, pitch, pan, gain);
  }
  int plays = 0;
};

TEST(ForwardingAudioTest, PassesEveryCallAndItsAnswerToThePlayerItWraps) {
  auto recording = std::make_unique<eng::RecordingAudio>(nullptr);
  eng::RecordingAudio& inner = *recording;
  CountingAudio audio(std::move(recording));
  audio.playMusic("theme.mp3", true);
  audio.pauseMusic();
  audio.resumeMusic();
  audio.setMusicVolume(0.25f);
  const unsigned id = audio.playEffect("chop.mp3", false, 1, 0, 1);
  audio.stopEffect(id);
  audio.pauseAllEffects();
  audio.resumeAllEffects();
  audio.stopAllEffects();
  audio.setEffectsVolume(0.5f);
  audio.end();

  std::vector<std::string> calls;
  for (const eng::AudioCall& c : inner.calls) calls.push_back(c.what);
  EXPECT_EQ(calls, (std::vector<std::string>{"playMusic", "pauseMusic", "resumeMusic",
                                             "setMusicVolume", "playEffect", "stopEffect",
                                             "pauseAllEffects", "resumeAllEffects",
                                             "stopAllEffects", "setEffectsVolume", "end"}));
  EXPECT_EQ(inner.calls[0].file, "theme.mp3");
  EXPECT_EQ(inner.calls[5].id, id);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(audio.plays, 1);
  // The questions are answered by the wrapped player.
  EXPECT_FLOAT_EQ(audio.musicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
}

}  // namespace
