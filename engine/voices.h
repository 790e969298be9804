// Spoken clips in the player's language.
//
// - Beside its clips the pack may hold a folder per language, voices/<code>/, with the spoken
//   clips under their usual file names and an index.txt naming them, one a line.
// - A clip that the fallback language's index names is spoken: it plays from the chosen
//   language's folder; where that folder lacks it, from the fallback's, with one warning per
//   clip. Every other file (taps, pours, music) plays as it is, from the top of the pack.
// - The game keeps asking for "Cut The Onion.mp3": only the player sees the folder.
// - Indexes are read from assetDirectory() on first use and again after it changes.
// SpokenAudio puts this in front of a player.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio.h"

namespace eng {

class Voices {
 public:
  explicit Voices(std::string fallback = "en") : fallback_(std::move(fallback)) {}

  // The language to speak from now on (a folder's name); the warnings start afresh.
  void setLanguage(const std::string& code);
  const std::string& language() const { return language_; }
  const std::string& fallback() const { return fallback_; }

  struct Clip {
    std::string file;      // what the player loads: "voices/hi/Cut The Onion.mp3"
    std::string language;  // the language it is spoken in; empty for a clip that is not spoken
  };
  Clip resolve(const std::string& file);
  // True when the pack holds that language's folder with its index.
  bool hasLanguage(const std::string& code);

 private:
  // The clips a language's index names (empty when it has none), read once.
  const std::set<std::string>& index(const std::string& code);

  std::string fallback_;
  std::string language_ = fallback_;
  std::string indexedFrom_;  // the asset folder the indexes came from
  std::map<std::string, std::set<std::string>> indexes_;
  std::set<std::string> warned_;
};

// The one the game's player uses.
Voices& voices();

// Passes every call to the player it wraps, the spoken clips from their language's folder.
class SpokenAudio : public ForwardingAudio {
 public:
  SpokenAudio(std::unique_ptr<Audio> inner, Voices& voices)
      : ForwardingAudio(std::move(inner)), voices_(voices) {}
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override {
    return ForwardingAudio::playEffect(voices_.resolve(file).file, loop, pitch, pan, gain);
  }
  void expectEffects(const std::vector<std::string>& files) override;

 private:
  Voices& voices_;
};

}  // namespace eng
