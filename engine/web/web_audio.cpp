/*
 * Forwards audio calls to the page's JavaScript, keeping only the volumes, the id counter and two
 * flags here. A muted or ended player swallows the playback calls, so the game can go on without
 * checking. The page functions carry no player handle, which means that players share one sound
 * output.
 */
#include "engine/web/web_audio.h"

#include <algorithm>  // Required for: std::clamp

// The JavaScript side (engine/web/library_web.js).
extern "C" {
void chaatcart_audio_open(const char* soundUrl);
void chaatcart_audio_close();
void chaatcart_audio_unlock();
void chaatcart_audio_play_music(const char* file, int loop);
void chaatcart_audio_pause_music();
void chaatcart_audio_resume_music();
void chaatcart_audio_music_volume(float v);
void chaatcart_audio_play_effect(unsigned id, const char* file, int loop, float pan, float gain);
void chaatcart_audio_stop_effect(unsigned id);
void chaatcart_audio_pause_effects();
void chaatcart_audio_resume_effects();
void chaatcart_audio_stop_effects();
void chaatcart_audio_effects_volume(float v);
int chaatcart_audio_is_playing(unsigned id);
}

namespace eng::web {

WebAudio::WebAudio(const std::string& soundUrl, bool mute) : mute_(mute) {
  if (!mute_) chaatcart_audio_open(soundUrl.c_str());
}

WebAudio::~WebAudio() { end(); }

void WebAudio::unlock() { chaatcart_audio_unlock(); }

void WebAudio::end() {
  // The destructor comes here too, so an explicit end() must not lead to closing the page's audio
  // twice.
  if (ended_) return;
  ended_ = true;
  if (!mute_) chaatcart_audio_close();
}

void WebAudio::playMusic(const std::string& file, bool loop) {
  if (ended_ || mute_) return;
  chaatcart_audio_play_music(file.c_str(), loop ? 1 : 0);
}

void WebAudio::pauseMusic() {
  if (!ended_ && !mute_) chaatcart_audio_pause_music();
}

void WebAudio::resumeMusic() {
  if (!ended_ && !mute_) chaatcart_audio_resume_music();
}

void WebAudio::setMusicVolume(float v) {
  musicVolume_ = v;
  // The stored value stays as given: 1.5 reads back as 1.5 while the page gets 1.
  if (!ended_ && !mute_) chaatcart_audio_music_volume(std::clamp(v, 0.0f, 1.0f));
}

unsigned WebAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                              float gain) {
  const unsigned id = nextId_++;
  // Zero means no clip to stopEffect() and isPlaying(), so the counter skips it when it wraps. An
  // id is used up even when muted, which keeps ids fresh for callers.
  if (nextId_ == 0) nextId_ = 1;
  if (ended_ || mute_) return id;
  // Gain has no upper bound here, unlike pan: 2 goes through as 2.
  chaatcart_audio_play_effect(id, file.c_str(), loop ? 1 : 0, std::clamp(pan, -1.0f, 1.0f),
                              std::max(gain, 0.0f));
  return id;
}

void WebAudio::stopEffect(unsigned id) {
  if (id != 0 && !ended_ && !mute_) chaatcart_audio_stop_effect(id);
}

void WebAudio::pauseAllEffects() {
  if (!ended_ && !mute_) chaatcart_audio_pause_effects();
}

void WebAudio::resumeAllEffects() {
  if (!ended_ && !mute_) chaatcart_audio_resume_effects();
}

void WebAudio::stopAllEffects() {
  if (!ended_ && !mute_) chaatcart_audio_stop_effects();
}

void WebAudio::setEffectsVolume(float v) {
  effectsVolume_ = v;
  if (!ended_ && !mute_) chaatcart_audio_effects_volume(std::clamp(v, 0.0f, 1.0f));
}

bool WebAudio::isPlaying(unsigned id) const {
  return id != 0 && !ended_ && !mute_ && chaatcart_audio_is_playing(id) != 0;
}

}  // namespace eng::web
