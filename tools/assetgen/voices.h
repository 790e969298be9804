// The game's voice in ten languages: what every prompt and praise clip says in each (one table,
// one row a clip, one column a language), which synthesiser speaks each language, and the
// programs that turn one clip into an MP3.
//
// The pack keeps the clips of each language in voices/<code>/, under the same file names as the
// English clips at the top of the pack, with an index.txt listing the clips the folder holds.
#pragma once

#include <string>
#include <vector>

#include "manifest.h"
#include "sounds.h"

namespace assetgen {

// Which program speaks a language.
enum class Synth { Festival, Espeak };

struct VoiceLanguage {
  std::string code;  // "en", "hi", ... (the folder's name)
  std::string name;  // "Hindi"
  Synth synth = Synth::Espeak;
  std::string voice;   // Festival's voice function, or espeak-ng's voice name
  double tempo = 1;    // sox tempo: below 1 speaks slower
  int pitchCents = 0;  // sox pitch: above 0 speaks higher
};

// The ten languages, English first.
const std::vector<VoiceLanguage>& voiceLanguages();
const VoiceLanguage* findVoiceLanguage(const std::string& code);

// The clips of the table (file names), in its order.
std::vector<std::string> spokenClips();
// What the clip says in that language; empty when the table has no words for it.
std::string spokenWords(const std::string& clip, const std::string& code);

// True for the rows whose clips are spoken (voice prompts and praise).
bool isSpoken(const Entry& entry);

// The commands that write the row's clip in the language to outPath (intermediate files start
// with tmpStem). False, with *error, when the table has no words for it in that language.
bool voiceCommands(const Entry& entry, const VoiceLanguage& lang, const std::string& tmpStem,
                   const std::string& outPath, std::vector<Command>* out, std::string* error);

// Festival speaking several clips in one run, each words into its WAV (it loads its voice once
// a run, which takes longer than speaking a clip).
Command festivalCommand(const VoiceLanguage& lang,
                        const std::vector<std::pair<std::string, std::string>>& clips);

// The programs a language's synthesiser needs on the PATH.
std::vector<std::string> programsFor(const VoiceLanguage& lang);

}  // namespace assetgen
