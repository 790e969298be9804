/*
 * Turns player calls into entries of `calls`, stamped by the clock, or 0 without one. playEffect
 * also files a clip with its end time, which isPlaying compares with the clock and the stop
 * methods erase. Pause and resume only add an entry; clip end times stay as they are.
 */
#include "engine/audio.h"

#include <algorithm>  // Required for: std::remove_if

namespace eng {

void RecordingAudio::record(const char* what, const std::string& file, unsigned id, float value) {
  calls.push_back({clock_ ? clock_() : 0.0, what, file, id, value});
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
  record("playMusic", file, 0, loop ? 1.f : 0.f);
}
void RecordingAudio::pauseMusic() { record("pauseMusic"); }
void RecordingAudio::resumeMusic() { record("resumeMusic"); }
void RecordingAudio::setMusicVolume(float v) {
  musicVolume_ = v;
  record("setMusicVolume", {}, 0, v);
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float, float, float) {
  // Ids count up from 1, leaving 0 for entries that concern no clip.
  const unsigned id = nextId_++;
  const double now = clock_ ? clock_() : 0.0;
  // A negative length means no known end, as for loops or an unset lengthOf. Started at 2.0 with
  // length 0.5, a clip ends at 2.5, and isPlaying is already false at 2.5.
  double length = lengthOf && !loop ? lengthOf(file) : -1;
  playing_.push_back({id, length < 0 ? -1 : now + length});
  record("playEffect", file, id, loop ? 1.f : 0.f);
  return id;
}

bool RecordingAudio::isPlaying(unsigned id) const {
  const double now = clock_ ? clock_() : 0.0;
  for (const Clip& c : playing_)
    if (c.id == id) return c.endsAt < 0 || now < c.endsAt;
  return false;
}

void RecordingAudio::stopEffect(unsigned id) {
  // Logged even when the id matches no clip.
  record("stopEffect", {}, id);
  playing_.erase(
      std::remove_if(playing_.begin(), playing_.end(), [id](const Clip& c) { return c.id == id; }),
      playing_.end());
}

void RecordingAudio::pauseAllEffects() { record("pauseAllEffects"); }
void RecordingAudio::resumeAllEffects() { record("resumeAllEffects"); }
void RecordingAudio::stopAllEffects() {
  record("stopAllEffects");
  playing_.clear();
}
void RecordingAudio::setEffectsVolume(float v) {
  effectsVolume_ = v;
  record("setEffectsVolume", {}, 0, v);
}
void RecordingAudio::end() { record("end"); }

std::vector<std::string> RecordingAudio::effectsPlayed() const {
  std::vector<std::string> out;
  for (const AudioCall& c : calls)
    if (c.what == "playEffect") out.push_back(c.file);
  return out;
}

}  // namespace eng
