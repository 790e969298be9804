#include "desktop/launch_pictures.h"

#include <algorithm>
#include <cstdio>

#include "engine/paths.h"
#include "engine/texture.h"

namespace {

// The list: one name a line. A launch names about ten pictures.
constexpr size_t kLargestList = 64 * 1024;

std::vector<std::string> namesIn(const std::vector<char>& bytes) {
  std::vector<std::string> names;
  std::string line;
  for (char c : bytes) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (eng::isBareFileName(line)) names.push_back(line);
    line.clear();
  }
  return names;
}

}  // namespace

std::string launchPicturesFile() { return eng::writableDirectory() + "launch-pictures"; }

std::vector<std::string> launchPicturePaths() {
  std::vector<char> bytes;
  std::string why;
  if (!eng::readWholeFile(launchPicturesFile(), bytes, &why, kLargestList)) return {};
  std::vector<std::string> paths;
  for (const std::string& name : namesIn(bytes)) paths.push_back(eng::assetPath(name));
  return paths;
}

void keepLaunchPictures(const eng::TextureCache& textures) {
  std::vector<std::string> names;
  textures.forEach([&](const eng::Texture& t) { names.push_back(t.name()); });
  std::sort(names.begin(), names.end());  // the cache keeps no order
  std::string list;
  for (const std::string& name : names) list += name + "\n";
  std::vector<char> kept;
  std::string why;
  const std::string path = launchPicturesFile();
  if (eng::readWholeFile(path, kept, &why, kLargestList) &&
      std::string(kept.begin(), kept.end()) == list)
    return;
  const std::string part = path + ".part";
  FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return;
  const bool written = std::fwrite(list.data(), 1, list.size(), f) == list.size();
  if (std::fclose(f) == 0 && written)
    std::rename(part.c_str(), path.c_str());
  else
    std::remove(part.c_str());
}
