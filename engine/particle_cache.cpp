#include "engine/particle_cache.h"

#include <sys/stat.h>  // Required for: stat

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
    // The stamp was taken before this read, so a file changed meanwhile is read again next time.
    k.ok = loadParticleDefinition(path, k.definition, k.error, &k.clamped);
    it = kept.insert_or_assign(path, std::move(k)).first;
  }
  // Faults are kept too; out and clamped stay untouched then.
  if (!it->second.ok) {
    error = it->second.error;
    return false;
  }
  out = it->second.definition;
  if (clamped) *clamped = it->second.clamped;
  return true;
}

bool loadParticleDefinitionsAhead(int most) {
  // The folder is walked a little a call too: it holds every file of the pack.
  constexpr int kEntriesACall = 32;
  static struct {
    std::string folder;
    bool begun = false;
    std::filesystem::directory_iterator at;
    std::vector<std::string> found;  // particle files not yet read
  } ahead;
  const std::string folder = assetDirectory();
  std::error_code ec;
  if (!ahead.begun || ahead.folder != folder) {
    ahead.folder = folder;
    ahead.begun = true;
    ahead.found.clear();
    ahead.at = std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec);
    if (ec) ahead.at = {};
    // Opening the folder is this call's work.
    return ahead.at != std::filesystem::directory_iterator{};
  }
  for (int n = 0; n < kEntriesACall && ahead.at != std::filesystem::directory_iterator{}; ++n) {
    const std::filesystem::directory_entry& e = *ahead.at;
    // Kept under the path a system asks for: assetPath() of its name.
    if (e.path().extension() == ".plist" && e.is_regular_file(ec))
      ahead.found.push_back(assetPath(e.path().filename().string()));
    ahead.at.increment(ec);
    if (ec) ahead.at = {};
  }
  ParticleDefinition definition;
  std::string error;
  std::vector<std::string> clamped;
  for (int i = 0; i < most && !ahead.found.empty(); ++i) {
    loadParticleDefinitionOnce(ahead.found.back(), definition, error, &clamped);
    ahead.found.pop_back();
  }
  return !ahead.found.empty() || ahead.at != std::filesystem::directory_iterator{};
}

}  // namespace eng
