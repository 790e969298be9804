// The trace: one JSON object per line for everything that happened, with the game time.
//
//   {"t":2.0167,"frame":121,"event":"scene","name":"LevelScreen"}
//
// Events: scene (name), music (file, loop), sound (file, id, channel "effect"; language for a
// spoken clip, "hi"), stop (id), stopAll, pauseAll, resumeAll, pauseMusic, resumeMusic,
// musicVolume / effectsVolume (value),
// touchListener (enabled), dispatch (enabled), touch (phase, x, y in the screen layer's units),
// key (code), activity (method, args), log (level, line), screenshot (file), end.
#pragma once

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio.h"
#include "engine/director.h"

class Trace {
 public:
  // An empty path traces nothing.
  explicit Trace(const std::string& path);
  ~Trace();
  bool isOpen() const { return file_ != nullptr; }
  // Lets go of the director's hooks and the log, and closes the file: writes are ignored after.
  void close();
  void write(const std::string& event, nlohmann::json fields = nlohmann::json::object());

  // Hooks the director's scene changes, the listener and dispatch switches and the log.
  void attach(eng::Director& director);

 private:
  FILE* file_ = nullptr;
  eng::Director* director_ = nullptr;
};

// Passes every call to the real player and writes it to the trace.
class TracingAudio : public eng::Audio {
 public:
  TracingAudio(std::unique_ptr<eng::Audio> inner, Trace& trace)
      : inner_(std::move(inner)), trace_(trace) {}
  void playMusic(const std::string& file, bool loop) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float v) override;
  float musicVolume() const override { return inner_->musicVolume(); }
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override;
  void stopEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void setEffectsVolume(float v) override;
  float effectsVolume() const override { return inner_->effectsVolume(); }
  void end() override;

 private:
  std::unique_ptr<eng::Audio> inner_;
  Trace& trace_;
};
