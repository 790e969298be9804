// The audio player on Web Audio: one looping music track and any number of effect voices.
//
// - Sounds are fetched by file name from the page's sound folder (`soundUrl` + name) and decoded
//   by the browser (MP3 included), once per name; a clip asked for before its sound has arrived
//   starts when it arrives, unless it was stopped (or its effects paused) in the meantime.
// - playEffect always returns a fresh non-zero id, as on the desktop. Once the clip ends or is
//   stopped (or when nothing could play: a missing or undecodable file, mute) the id is simply
//   not playing, and stopping it does nothing.
// - A missing or undecodable file logs one warning per name and plays nothing.
// - Pitch is ignored; pan is -1 (left) .. 1 (right); gain scales one clip, effectsVolume() all.
// - Volumes are 0..1 and read back exactly as set.
// - Browsers start sound only after the page's first touch or key, so the audio context is made
//   then: the music (and any looping effect) asked for before waits for that moment, effects
//   that are not loops are dropped (old prompts would otherwise all speak at once). unlock() is
//   what that first touch calls.
// - The JavaScript side lives in engine/web/library_web.js.
#pragma once

#include <string>

#include "engine/audio.h"

namespace eng::web {

class WebAudio : public Audio {
 public:
  WebAudio(const std::string& soundUrl, bool mute);
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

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

  // Lets sound start (the page's first touch does this too, by itself).
  static void unlock();
  // True while the clip of that id is playing, paused, or waiting for its sound.
  bool isPlaying(unsigned id) const;

 private:
  bool mute_;
  bool ended_ = false;
  float musicVolume_ = 1, effectsVolume_ = 1;
  unsigned nextId_ = 1;
};

}  // namespace eng::web
