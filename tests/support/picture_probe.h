// A renderer for tests of the screen capture: it draws nothing, remembers which pictures an
// offscreen drawing held and how large the background came out, and "saves" by name only.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render_queue.h"
#include "engine/texture.h"

namespace game::testing {

class PictureProbe : public eng::RenderBackend {
 public:
  void render(const eng::RenderQueue&, const eng::Affine&) override {}
  bool renderToImage(const eng::RenderQueue& queue, const eng::Affine&, int w, int h,
                     std::vector<uint8_t>& rgba) override {
    pictures.clear();
    for (const auto& c : queue.commands) {
      if (!c.texture) continue;
      pictures.push_back(c.texture->name());
      if (c.texture->name() != "Bhel_bg.png") continue;
      float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
      for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
        const eng::Vec2 v = queue.vertices[static_cast<size_t>(queue.indices[i])].pos;
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
      }
      background = {maxX - minX, maxY - minY};
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    rgba.assign(static_cast<size_t>(w * h * 4), 0);
    return true;
  }
  bool savePng(const std::vector<uint8_t>&, int, int, const std::string& path) override {
    saved.push_back(path);
    return true;
  }
  bool has(const std::string& picture) const {
    return std::find(pictures.begin(), pictures.end(), picture) != pictures.end();
  }
  std::vector<std::string> pictures;
  eng::Size size, background;  // the offscreen image, and the background as drawn into it
  std::vector<std::string> saved;
};

}  // namespace game::testing
