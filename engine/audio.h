// The audio player: one looping music channel and an effect channel.
//
// - playEffect returns a unique non-zero id for that clip; stopEffect with 0, an unknown id or the
//   id of a clip that has finished does nothing.
// - Volumes are 0..1 and apply to what plays now and later.
// - expectEffects names the clips that may play from now until it is called again (the screen's
//   own and the next one's): a player that decodes clips ahead decodes those and lets go of the
//   others; any clip still plays when asked, expected or not.
// RecordingAudio keeps every call with the engine time, for tests and the trace.
// ForwardingAudio passes every call to another player: a wrapper (a tracer, a checker) derives
// from it and overrides only the calls it looks at, passing them on through inner().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

class Audio {
 public:
  virtual ~Audio() = default;
  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void setMusicVolume(float v) = 0;
  virtual float musicVolume() const = 0;

  virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                              float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float v) = 0;
  virtual float effectsVolume() const = 0;
  // The clips that may play until the next call (see the header). A player that decodes
  // nothing ahead ignores it.
  virtual void expectEffects(const std::vector<std::string>& /*files*/) {}
  // Shuts the player down; later calls do nothing.
  virtual void end() = 0;
};

// Passes every call to the player it wraps.
class ForwardingAudio : public Audio {
 public:
  explicit ForwardingAudio(std::unique_ptr<Audio> inner) : inner_(std::move(inner)) {}
  void playMusic(const std::string& file, bool loop) override { inner_->playMusic(file, loop); }
  void pauseMusic() override { inner_->pauseMusic(); }
  void resumeMusic() override { inner_->resumeMusic(); }
  void setMusicVolume(float v) override { inner_->setMusicVolume(v); }
  float musicVolume() const override { return inner_->musicVolume(); }
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override {
    return inner_->playEffect(file, loop, pitch, pan, gain);
  }
  void stopEffect(unsigned id) override { inner_->stopEffect(id); }
  void pauseAllEffects() override { inner_->pauseAllEffects(); }
  void resumeAllEffects() override { inner_->resumeAllEffects(); }
  void stopAllEffects() override { inner_->stopAllEffects(); }
  void setEffectsVolume(float v) override { inner_->setEffectsVolume(v); }
  float effectsVolume() const override { return inner_->effectsVolume(); }
  void expectEffects(const std::vector<std::string>& files) override {
    inner_->expectEffects(files);
  }
  void end() override { inner_->end(); }
  Audio& inner() const { return *inner_; }

 private:
  std::unique_ptr<Audio> inner_;
};

// One call on the player, as recorded.
struct AudioCall {
  double time;       // engine time of the call
  std::string what;  // "playMusic", "playEffect", "stopEffect", "setEffectsVolume", ...
  std::string file;  // for plays
  unsigned id = 0;   // id returned (plays) or given (stops)
  float value = 0;   // volume, or 1 for a looping play
};

// Plays nothing; remembers everything. A clip counts as playing until it is stopped, or until its
// length (from `lengthOf`, if set) has passed.
class RecordingAudio : public Audio {
 public:
  explicit RecordingAudio(std::function<double()> clock) : clock_(std::move(clock)) {}
  void playMusic(const std::string& file, bool loop) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float v) override;
  float musicVolume() const override { return musicVolume_; }
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override;
  void stopEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void setEffectsVolume(float v) override;
  float effectsVolume() const override { return effectsVolume_; }
  void end() override;

  bool isPlaying(unsigned id) const;
  // Files of every playEffect so far, in order.
  std::vector<std::string> effectsPlayed() const;
  std::vector<AudioCall> calls;
  std::function<double(const std::string&)> lengthOf;

 private:
  void record(const char* what, const std::string& file = {}, unsigned id = 0, float value = 0);
  struct Clip {
    unsigned id;
    double endsAt;
  };
  std::function<double()> clock_;
  std::vector<Clip> playing_;
  unsigned nextId_ = 1;
  float musicVolume_ = 1, effectsVolume_ = 1;
};

}  // namespace eng
