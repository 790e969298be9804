// A node that shows a picture, anchored at its centre.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

class Sprite : public Node {
 public:
  explicit Sprite(const std::string& picture);
  static RefPtr<Sprite> create(const std::string& picture) { return make<Sprite>(picture); }

  // Shows another picture; the content size becomes that picture's size.
  void setPicture(const std::string& picture);
  const std::string& picture() const { return picture_; }
  Texture* texture() const { return texture_.get(); }
  void draw(RenderQueue& queue, const Affine& toWorld, uint8_t opacity) override;

 private:
  std::string picture_;
  RefPtr<Texture> texture_;
};

}  // namespace eng
