#include "app/VoiceLanguage.h"

#include <algorithm>
#include <cctype>

#include "engine/kv_store.h"
#include "engine/log.h"
#include "engine/voices.h"

const std::vector<std::string>& voiceLanguageCodes() {
  static const std::vector<std::string> codes = {"en", "hi", "mr", "gu", "bn",
                                                 "ta", "te", "kn", "ml", "pa"};
  return codes;
}

bool isVoiceLanguage(const std::string& code) {
  const auto& codes = voiceLanguageCodes();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string localeLanguage(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (code == "c" || code == "posix") return "";
  return code;
}

std::string systemVoiceLanguage(const std::function<const char*(const char*)>& env) {
  auto value = [&](const char* name) {
    const char* v = env(name);
    return std::string(v ? v : "");
  };
  // LANGUAGE lists languages in the order the user prefers them.
  const std::string list = value("LANGUAGE");
  size_t start = 0;
  while (start < list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string code = localeLanguage(list.substr(start, end - start));
    if (isVoiceLanguage(code)) return code;
    start = end + 1;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string locale = value(name);
    if (locale.empty()) continue;
    const std::string code = localeLanguage(locale);
    return isVoiceLanguage(code) ? code : "";
  }
  return "";
}

VoiceLanguageChoice chooseVoiceLanguage(const std::string& flag, const std::string& stored,
                                        const std::string& system) {
  const std::string english = voiceLanguageCodes().front();
  auto unknown = [&](const std::string& code, const char* where) {
    std::string known;
    for (const std::string& c : voiceLanguageCodes()) known += (known.empty() ? "" : " ") + c;
    return VoiceLanguageChoice{english, where,
                               "the game does not speak \"" + code + "\" (" + where +
                                   "); speaking English. It speaks: " + known};
  };
  if (!flag.empty())
    return isVoiceLanguage(flag) ? VoiceLanguageChoice{flag, "flag", ""} : unknown(flag, "flag");
  if (!stored.empty())
    return isVoiceLanguage(stored) ? VoiceLanguageChoice{stored, "store", ""}
                                   : unknown(stored, "store");
  if (!system.empty() && isVoiceLanguage(system)) return {system, "system", ""};
  return {english, "default", ""};
}

std::string applyVoiceLanguage(const std::string& flag, eng::KvStore& store,
                               const std::string& system) {
  const VoiceLanguageChoice choice =
      chooseVoiceLanguage(flag, store.getString(kVoiceLanguageKey), system);
  if (!choice.warning.empty()) eng::logWarning("%s", choice.warning.c_str());
  if (choice.from == "flag" && choice.warning.empty()) {
    store.setString(kVoiceLanguageKey, choice.code);
    store.flush();
  }
  eng::voices().setLanguage(choice.code);
  eng::logf(eng::LogLevel::kInfo, "speaking %s (from the %s)", choice.code.c_str(),
            choice.from.c_str());
  return choice.code;
}

std::string switchVoiceLanguage(eng::KvStore& store) {
  const auto& codes = voiceLanguageCodes();
  auto it = std::find(codes.begin(), codes.end(), eng::voices().language());
  const std::string next = (it == codes.end() || it + 1 == codes.end()) ? codes.front() : *(it + 1);
  store.setString(kVoiceLanguageKey, next);
  store.flush();
  eng::voices().setLanguage(next);
  eng::logf(eng::LogLevel::kInfo, "speaking %s (a parent's switch)", next.c_str());
  return next;
}
