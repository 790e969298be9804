#include "sounds.h"

#include <functional>
#include <map>
#include <sstream>

#include "voices.h"

namespace assetgen {

namespace {

// Splits a recipe written as one string ("synth 0.1 sine 440 fade 0 0.1 0.05") into words.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// sox from silence to a mono 44.1 kHz WAV through the given effects.
Command soxSynth(const std::string& wav, const std::string& effects) {
  Command c = {"sox", "-R", "-n", "-r", "44100", "-c", "1", "-b", "16", wav};
  for (const std::string& w : words(effects)) c.push_back(w);
  return c;
}

Command lame(const std::string& wav, const std::string& mp3, int kbps) {
  return {"lame", "--quiet", "-b", std::to_string(kbps), wav, mp3};
}

struct Job {
  const Entry& entry;
  std::string tmp;  // stem for intermediate files
  std::string out;
  std::vector<Command>* cmds;
};

// Voice prompts and praise: the English voice of the voice table (voices.cpp), which also
// speaks them in the other languages.
void spoken(Job& j) {
  std::string error;
  if (!voiceCommands(j.entry, voiceLanguages().front(), j.tmp, j.out, j.cmds, &error))
    j.cmds->clear();
}

// One sox synth line, then MP3.
void effect(Job& j, const std::string& effects, int kbps = 128) {
  const std::string wav = j.tmp + ".wav";
  j.cmds->push_back(soxSynth(wav, effects));
  j.cmds->push_back(lame(wav, j.out, kbps));
}

// Three plucked notes going up; the variant picks the key, so the sparkles differ.
void chime(Job& j) {
  static const char* keys[][3] = {
      {"C6", "E6", "G6"}, {"D6", "F#6", "A6"}, {"E6", "G#6", "B6"}, {"F6", "A6", "C7"}};
  int k = j.entry.variant.empty() ? 0 : (j.entry.variant[0] - '0') % 4;
  if (k < 0) k = 0;
  std::string fx;
  for (int i = 0; i < 3; ++i) {
    if (i) fx += " : ";
    const double len = i < 2 ? 0.09 : 0.5;
    fx += "synth " + std::to_string(len) + " pluck " + keys[k][i] + " fade 0 " +
          std::to_string(len) + " " + std::to_string(i < 2 ? 0.02 : 0.4);
  }
  effect(j, fx + " gain -3");
}

// The step-done fanfare: an arpeggio up to a held major chord.
void fanfare(Job& j) {
  effect(j,
         "synth 0.13 pluck C5 : synth 0.13 pluck E5 : synth 0.13 pluck G5 : "
         "synth 0.9 pluck C6 pluck E6 pluck G6 remix - fade 0 0.9 0.6 gain -4");
}

// Noise shaped into a work sound: pours, stirring, rubbing and the like.
void noise(Job& j) {
  const std::string& v = j.entry.variant;
  if (v == "flour") {  // flour sliding out of a packet
    effect(j,
           "synth 0.9 pinknoise highpass 300 lowpass 2500 tremolo 14 35 fade q 0.05 0.9 0.45 "
           "gain -9");
  } else if (v == "whoosh") {  // a quick stroke: peeler, masher, cutter
    effect(j, "synth 0.45 pinknoise highpass 500 lowpass 3000 fade h 0.15 0.45 0.25 gain -8");
  } else if (v == "water") {
    effect(j,
           "synth 1.3 whitenoise highpass 200 lowpass 1200 tremolo 7 60 fade q 0.1 1.3 0.5 "
           "gain -9");
  } else if (v == "stir") {
    effect(j, "synth 1.6 brownnoise lowpass 900 tremolo 3 80 fade q 0.1 1.6 0.4 gain -3");
  } else if (v == "shake") {
    effect(j, "synth 0.9 whitenoise highpass 3500 tremolo 11 90 fade q 0.05 0.9 0.3 gain -12");
  } else if (v == "rub") {
    effect(j, "synth 0.6 pinknoise bandpass 700 400 tremolo 5 70 fade q 0.05 0.6 0.2 gain -6");
  } else if (v == "swish") {  // a knife stroke or oil hitting the pan
    effect(j, "synth 0.7 whitenoise highpass 2000 fade q 0.02 0.7 0.5 gain -10");
  } else {
    j.cmds->clear();
  }
}

// Knocks: chopping (a seamless loop of four chops, one every 0.2 s), the camera's shutter and
// crunchy bites.
void knocks(Job& j) {
  const std::string& v = j.entry.variant;
  if (v == "chop") {
    const std::string one =
        "synth 0.035 brownnoise lowpass 1800 fade 0 0.035 0.03 gain 4 : "
        "synth 0.165 sine 1 gain -90";
    std::string fx = one;
    for (int i = 0; i < 3; ++i) fx += " : " + one;
    effect(j, fx);
  } else if (v == "shutter") {
    effect(j,
           "synth 0.025 whitenoise fade 0 0.025 0.02 : synth 0.07 sine 1 gain -90 : "
           "synth 0.04 whitenoise lowpass 4000 fade 0 0.04 0.035 gain -4");
  } else if (v == "crunch") {
    std::string fx;
    for (int i = 0; i < 3; ++i) {
      if (i) fx += " : synth 0.09 sine 1 gain -90 : ";
      fx += "synth 0.08 brownnoise highpass 600 lowpass 5000 fade 0 0.08 0.07 gain 8";
    }
    effect(j, fx);
  } else {
    j.cmds->clear();
  }
}

// Taps: a short click for buttons, a rising pop when a prop is picked, a boing for the title.
void tap(Job& j) {
  const std::string& v = j.entry.variant;
  if (v == "button") {
    effect(j, "synth 0.09 sine 1400-700 fade q 0 0.09 0.07 gain -4");
  } else if (v == "pop") {
    effect(j, "synth 0.12 sine 500-1100 fade q 0 0.12 0.09 gain -4");
  } else if (v == "boing") {
    effect(j, "synth 0.6 sine 220-660 tremolo 9 50 fade 0 0.6 0.35 gain -5");
  } else {
    j.cmds->clear();
  }
}

// The background tune: a plucked melody over a bass line, 16 s, ending where it starts so that
// it loops.
void music(Job& j) {
  static const char* melody[] = {"C5", "E5", "G5", "E5", "A5", "G5", "E5", "D5", "C5", "D5", "E5",
                                 "G5", "E5", "D5", "C5", "-",  "F5", "A5", "C6", "A5", "G5", "E5",
                                 "D5", "E5", "C5", "E5", "G5", "A5", "G5", "E5", "D5", "-",  "E5",
                                 "G5", "A5", "G5", "C6", "A5", "G5", "E5", "D5", "E5", "G5", "E5",
                                 "D5", "C5", "D5", "-",  "F5", "E5", "D5", "C5", "A4", "C5", "D5",
                                 "E5", "G5", "E5", "D5", "E5", "C5", "-",  "C5", "-"};
  static const char* bass[] = {"C3", "C3", "A2", "A2", "F2", "F2", "G2", "G2",
                               "C3", "C3", "A2", "A2", "F2", "G2", "C3", "C3"};
  const double beat = 0.25;
  std::string fx;
  for (const char* n : melody) {
    if (!fx.empty()) fx += " : ";
    if (n[0] == '-') {
      fx += "synth " + std::to_string(beat) + " sine 1 gain -90";
    } else {
      fx += "synth " + std::to_string(beat) + " pluck " + n + " fade 0 " + std::to_string(beat) +
            " 0.12";
    }
  }
  std::string fb;
  for (const char* n : bass) {
    if (!fb.empty()) fb += " : ";
    fb += "synth " + std::to_string(beat * 4) + " pluck " + n + " fade 0 " +
          std::to_string(beat * 4) + " 0.6";
  }
  const std::string mel = j.tmp + "-melody.wav";
  const std::string low = j.tmp + "-bass.wav";
  const std::string wav = j.tmp + ".wav";
  j.cmds->push_back(soxSynth(mel, fx + " gain -6"));
  j.cmds->push_back(soxSynth(low, fb + " gain -4"));
  j.cmds->push_back({"sox", "-R", "-m", mel, low, wav, "norm", "-3"});
  j.cmds->push_back(lame(wav, j.out, 128));
}

using Recipe = std::function<void(Job&)>;

const std::map<std::string, Recipe>& recipeTable() {
  static const std::map<std::string, Recipe> table = {
      {"voice", spoken}, {"praise", spoken}, {"chime", chime}, {"fanfare", fanfare},
      {"noise", noise},  {"knocks", knocks}, {"tap", tap},     {"music", music},
  };
  return table;
}

}  // namespace

std::vector<std::string> soundRecipes() {
  std::vector<std::string> names;
  for (const auto& [name, fn] : recipeTable()) names.push_back(name);
  return names;
}

std::string spokenText(const Entry& entry) {
  if (!entry.text.empty()) return entry.text;
  std::string name = entry.name;
  const std::string ext = ".mp3";
  if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
    name.resize(name.size() - ext.size());
  }
  return name;
}

bool soundCommands(const Entry& entry, const std::string& tmpStem, const std::string& outPath,
                   std::vector<Command>* out, std::string* error) {
  auto it = recipeTable().find(entry.shape);
  if (it == recipeTable().end()) {
    *error = "unknown sound recipe '" + entry.shape + "'";
    return false;
  }
  out->clear();
  Job job{entry, tmpStem, outPath, out};
  it->second(job);
  if (out->empty()) {
    *error = "recipe '" + entry.shape + "' has no variant '" + entry.variant + "'";
    return false;
  }
  return true;
}

}  // namespace assetgen
