#include "engine/texture.h"

#include "engine/log.h"

namespace eng {

RefPtr<Texture> TextureCache::get(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  if (missing_.count(name)) return nullptr;
  RefPtr<Texture> t = load(name);
  if (!t) {
    logWarning("picture \"%s\" could not be loaded; drawing nothing for it", name.c_str());
    missing_[name] = true;
    return nullptr;
  }
  cache_[name] = t;
  return t;
}

size_t TextureCache::removeUnused() {
  size_t n = 0;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second->referenceCount() == 1) {
      it = cache_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

RefPtr<Texture> FixedSizeTextures::load(const std::string& name) {
  auto it = sizes.find(name);
  const auto [w, h] = it == sizes.end() ? std::pair{100, 100} : it->second;
  return make<Texture>(name, w, h);
}

}  // namespace eng
