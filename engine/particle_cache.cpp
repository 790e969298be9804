#include "engine/particle_cache.h"

#include <sys/stat.h>  // Required for: stat

#include <algorithm>  // Required for: std::sort
#include <filesystem>
#include <unordered_map>

#include "engine/paths.h"

namespace eng {

bool loadParticleDefinitionOnce(const std::string& path, ParticleDefinition& out,
                                std::string& error, std::vector<std::string>* clamped) {
  struct Kept {
    off_t size;
    timespec changed;
    ino_t inode;
    bool ok;
    ParticleDefinition definition;
    std::string error;
    std::vector<std::string> clamped;
  };
  static std::unordered_map<std::string, Kept> kept;
  struct stat st {};
  // No such file: nothing to keep (and the loader says why).
  if (::stat(path.c_str(), &st) != 0) return loadParticleDefinition(path, out, error, clamped);
  auto unchanged = [&](const Kept& k) {
    return k.size == st.st_size && k.inode == st.st_ino && k.changed.tv_sec == st.st_mtim.tv_sec &&
           k.changed.tv_nsec == st.st_mtim.tv_nsec;
  };
  auto it = kept.find(path);
  if (it == kept.end() || !unchanged(it->second)) {
    Kept k{st.st_size, st.st_mtim, st.st_ino, false, {}, {}, {}};
    k.ok = loadParticleDefinition(path, k.definition, k.error, &k.clamped);
    it = kept.insert_or_assign(path, std::move(k)).first;
  }
  if (!it->second.ok) {
    error = it->second.error;
    return false;
  }
  out = it->second.definition;
  if (clamped) *clamped = it->second.clamped;
  return true;
}

int loadParticleDefinitionsAhead() {
  std::vector<std::string> files;
  std::error_code ec;
  const std::string folder = assetDirectory();
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    // Kept under the path a system asks for: assetPath() of its name.
    if (it->path().extension() == ".plist" && it->is_regular_file(ec))
      files.push_back(assetPath(it->path().filename().string()));
  }
  std::sort(files.begin(), files.end());
  ParticleDefinition definition;
  std::string error;
  std::vector<std::string> clamped;
  for (const std::string& path : files)
    loadParticleDefinitionOnce(path, definition, error, &clamped);
  return static_cast<int>(files.size());
}

}  // namespace eng
