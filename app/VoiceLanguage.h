// Which language the game speaks: English and nine Indian languages.
//
// The choice, strongest first: the --language flag (or the page's ?lang=), then what a parent
// chose before (kept in the store under "VoiceLanguage"), then the system's language, then
// English. A code the game does not speak falls back to English with one warning. The flag's
// choice is kept; the system's is not, so the game follows the system until a parent chooses.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {
class KvStore;
}

// The store key of a parent's choice.
inline constexpr const char* kVoiceLanguageKey = "VoiceLanguage";

// The codes of the languages the game speaks, English first.
const std::vector<std::string>& voiceLanguageCodes();
bool isVoiceLanguage(const std::string& code);

// The language of a locale or browser tag ("hi_IN.UTF-8", "mr-IN", "ta"), lower case, without
// region, encoding or modifier; empty for "C" and "POSIX".
std::string localeLanguage(const std::string& locale);

// The system's language that the game speaks, from LANGUAGE (a list, "mr:hi:en", the first the
// game speaks wins), then the first of LC_ALL, LC_MESSAGES and LANG that is set (the one the
// system uses). Empty when none names a language the game speaks. `env` reads a variable
// (null or empty when unset).
std::string systemVoiceLanguage(const std::function<const char*(const char*)>& env);

struct VoiceLanguageChoice {
  std::string code;     // what to speak
  std::string from;     // "flag", "store", "system" or "default"
  std::string warning;  // set when an unknown code was asked for
};
VoiceLanguageChoice chooseVoiceLanguage(const std::string& flag, const std::string& stored,
                                        const std::string& system);

// Chooses (the stored choice from the store; a valid flag's choice is stored and flushed),
// warns, and makes the game's player speak it. Returns the code spoken.
std::string applyVoiceLanguage(const std::string& flag, eng::KvStore& store,
                               const std::string& system);

// A parent's switch: the language after the current one (round the list), kept in the store.
std::string switchVoiceLanguage(eng::KvStore& store);
