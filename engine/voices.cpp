#include "engine/voices.h"

#include <vector>

#include "engine/log.h"
#include "engine/paths.h"

namespace eng {

namespace {

std::string folderOf(const std::string& code) { return "voices/" + code + "/"; }

}  // namespace

void Voices::setLanguage(const std::string& code) {
  language_ = code;
  warned_.clear();
}

const std::set<std::string>& Voices::index(const std::string& code) {
  if (indexedFrom_ != assetDirectory()) {
    indexes_.clear();
    indexedFrom_ = assetDirectory();
  }
  auto it = indexes_.find(code);
  if (it != indexes_.end()) return it->second;
  std::set<std::string>& names = indexes_[code];
  std::vector<char> bytes;
  std::string why;
  // A code is a folder's name, never a path: anything else has no index.
  if (!isBareFileName(code) ||
      !readWholeFile(assetPath(folderOf(code) + "index.txt"), bytes, &why, kLargestVoiceIndex))
    return names;
  std::string line;
  for (char c : bytes) {
    if (c == '\n' || c == '\r') {
      if (isBareFileName(line)) names.insert(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (isBareFileName(line)) names.insert(line);
  return names;
}

bool Voices::hasLanguage(const std::string& code) { return !index(code).empty(); }

Voices::Clip Voices::resolve(const std::string& file) {
  if (!index(fallback_).count(file)) return {file, ""};
  if (language_ != fallback_) {
    if (index(language_).count(file)) return {folderOf(language_) + file, language_};
    if (warned_.insert(file).second) {
      logWarning("the clip \"%s\" has no %s recording; it is spoken in %s", file.c_str(),
                 language_.c_str(), fallback_.c_str());
    }
  }
  return {folderOf(fallback_) + file, fallback_};
}

Voices& voices() {
  static Voices v;
  return v;
}

void SpokenAudio::expectEffects(const std::vector<std::string>& files) {
  std::vector<std::string> resolved;
  resolved.reserve(files.size());
  for (const std::string& f : files) resolved.push_back(voices_.resolve(f).file);
  ForwardingAudio::expectEffects(resolved);
}

}  // namespace eng
