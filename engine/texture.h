// Pictures by file name.
//
// The cache loads a picture the first time it is named and keeps it; its size is known at once
// (hit tests need it before anything is drawn). A backend attaches its own texture object.
// Lifetime: sprites hold their picture; removeUnused() drops pictures nobody holds any more.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ref.h"

namespace eng {

class Texture : public Ref {
 public:
  Texture(std::string name, int width, int height)
      : name_(std::move(name)), width_(width), height_(height) {}
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Backend data (an SDL texture and its pixels); owned by the backend's subclass.
  void* handle = nullptr;

 private:
  std::string name_;
  int width_, height_;
};

class TextureCache {
 public:
  virtual ~TextureCache() = default;
  // The picture of that name, or null (with one warning per name) when it cannot be loaded.
  RefPtr<Texture> get(const std::string& name);
  // Drops pictures that only the cache holds. Returns how many went.
  size_t removeUnused();
  size_t size() const { return cache_.size(); }

 protected:
  virtual RefPtr<Texture> load(const std::string& name) = 0;

 private:
  std::unordered_map<std::string, RefPtr<Texture>> cache_;
  std::unordered_map<std::string, bool> missing_;
};

// For tests of the engine alone: every picture exists with a size from a table (default 100×100).
class FixedSizeTextures : public TextureCache {
 public:
  std::unordered_map<std::string, std::pair<int, int>> sizes;

 protected:
  RefPtr<Texture> load(const std::string& name) override;
};

}  // namespace eng
