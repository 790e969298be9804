/*
 * Looks a picture up in the director's shared cache, takes the node's size from it, and queues one
 * quad with it for a draw.
 */
#include "engine/sprite.h"

#include "engine/director.h"
#include "engine/render_queue.h"

namespace eng {

Sprite::Sprite(const std::string& picture) {
  setAnchorPoint({0.5f, 0.5f});
  setPicture(picture);
}

void Sprite::setPicture(const std::string& picture) {
  picture_ = picture;
  texture_ = Director::instance()->textures().get(picture);
  // Null only when not even a placeholder could be made; nothing is drawn then.
  if (texture_)
    setContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
  else
    setContentSize({0, 0});
}

void Sprite::draw(RenderQueue& queue, const Affine& toWorld, uint8_t opacity) {
  if (!texture_ || opacity == 0) return;
  queue.addQuad(texture_.get(), toWorld, contentSize(), {255, 255, 255, opacity},
                queue.currentGlobalZ);
}

}  // namespace eng
