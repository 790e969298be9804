/*
 * Records nodes into its own queue, rasterises that through the director's renderer and saves the
 * pixels. The order is begin(), draw() for each node, end(), then saveToFile(), which refuses
 * while there are no pixels.
 */
#include "engine/render_texture.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace eng {

void RenderTexture::begin() {
  queue_.clear();
  pixels_.clear();
}

void RenderTexture::draw(Node* node) {
  if (!node) return;
  const Affine parentToWorld = node->parent() ? node->parent()->nodeToWorldTransform() : Affine{};
  node->visit(queue_, parentToWorld, 255);
}

bool RenderTexture::end() {
  queue_.sort();
  RenderBackend* r = Director::instance() ? Director::instance()->renderer() : nullptr;
  if (!r) {
    logWarning("no renderer: the picture stays empty");
    return false;
  }
  // Flips y: with height_ 768, world y = 768 lands on row 0 and y = 0 on the bottom edge.
  const Affine toPixels{1, 0, 0, -1, 0, static_cast<float>(height_)};
  return r->renderToImage(queue_, toPixels, width_, height_, pixels_);
}

bool RenderTexture::saveToFile(const std::string& fileName) {
  if (!isBareFileName(fileName) || pixels_.empty()) return false;
  RenderBackend* r = Director::instance() ? Director::instance()->renderer() : nullptr;
  return r && r->savePng(pixels_, width_, height_, writableDirectory() + fileName);
}

}  // namespace eng
