// An offscreen picture of part of the tree (the screenshot of a scene).
//
// Usage: RenderTexture rt(1024, 768); rt.begin(); rt.draw(layer); rt.end(); rt.saveToFile("x.png");
// draw() places the node as it sits in the world (its ancestors' transforms apply) with design
// units mapped 1:1 to pixels, y up. end() rasterises at once through the director's renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render_queue.h"

namespace eng {

class Node;

class RenderTexture {
 public:
  RenderTexture(int width, int height) : width_(width), height_(height) {}
  void begin();
  void draw(Node* node);
  // Draws what was queued. False if there is no renderer.
  bool end();
  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA, rows top to bottom (valid after end()).
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Saves the picture as a PNG in the writable directory under a bare file name.
  bool saveToFile(const std::string& fileName);

 private:
  int width_, height_;
  RenderQueue queue_;
  std::vector<uint8_t> pixels_;
};

}  // namespace eng
