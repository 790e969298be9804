#include "engine/texture.h"

#include <algorithm>  // Required for: std::sort

#include "engine/log.h"

namespace eng {

RefPtr<Texture> TextureCache::get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  RefPtr<Texture> t;
  std::string why;
  if (!missing_.count(name)) t = load(name, why);
  if (t) {
    // A picture of another size than the pack's table gives moves every hit and drop test with
    // it: a pack of 1x1 pictures plays on, and no dish can be finished.
    auto size = expected_.find(name);
    if (size != expected_.end() &&
        (t->width() != size->second.first || t->height() != size->second.second) &&
        wrongSize_.insert(name).second)
      logWarning("picture \"%s\" is %dx%d, not the %dx%d the pack's manifest gives", name.c_str(),
                 t->width(), t->height(), size->second.first, size->second.second);
  } else {
    auto size = expected_.find(name);
    const auto [w, h] =
        size != expected_.end() ? size->second : std::pair{kPlaceholderSize, kPlaceholderSize};
    // Said once per name, even if the placeholder is dropped and made again later.
    if (!missing_[name])
      logWarning("picture \"%s\" cannot be used (%s); showing a %dx%d placeholder", name.c_str(),
                 why.empty() ? "no reason given" : why.c_str(), w, h);
    missing_[name] = true;
    t = makePlaceholder(name, w, h);
    if (!t) return nullptr;
  }
  cache_[name] = t;
  return t;
}

RefPtr<Texture> TextureCache::makePlaceholder(const std::string& name, int width, int height) {
  return make<Texture>(name, width, height);
}

bool TextureCache::checkAhead(size_t bytes) {
  if (!aheadListed_) {
    aheadListed_ = true;
    for (const auto& [name, size] : expected_) ahead_.push_back(name);
    // In name order: the same files in the same order every run.
    std::sort(ahead_.begin(), ahead_.end());
  }
  size_t read = 0;
  for (bool first = true; aheadNext_ < ahead_.size() && (first || read < bytes); first = false)
    read += checkFileAhead(ahead_[aheadNext_++]);
  return aheadNext_ < ahead_.size();
}

size_t TextureCache::removeUnused() {
  size_t n = 0;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second->referenceCount() == 1) {
      it = cache_.erase(it);
      ++n;
    } else {
      kept(*it->second);
      ++it;
    }
  }
  return n;
}

RefPtr<Texture> FixedSizeTextures::load(const std::string& name, std::string& why) {
  if (broken.count(name)) {
    why = "broken on purpose";
    return nullptr;
  }
  auto it = sizes.find(name);
  const auto [w, h] = it == sizes.end() ? std::pair{100, 100} : it->second;
  return make<Texture>(name, w, h);
}

}  // namespace eng
