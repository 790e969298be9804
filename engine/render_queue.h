// What a frame draws: triangles in design units, in drawing order, for a backend to rasterise.
//
// Nodes append to the queue as the tree is visited; commands with a higher global order are moved
// after the others (stable, so equal orders keep tree order). Vertices are in world (design)
// units; the backend maps them to pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace eng {

class Texture;

struct Vertex {
  Vec2 pos;
  Vec2 uv;  // 0..1 across the picture, v = 0 at the picture's top row
  Color4B colour;
};

struct DrawCommand {
  float globalZ;
  Texture* texture;  // null: solid colour
  uint32_t firstIndex, indexCount;
  bool additive = false;  // colours add up (glowing sparkles) instead of covering
};

class RenderQueue {
 public:
  void clear();
  // A picture (or a solid quad when texture is null) over the node's content rectangle.
  void addQuad(Texture* texture, const Affine& toWorld, Size size, Color4B colour, float globalZ);
  // Arbitrary triangles; indices refer to the given vertices.
  void addTriangles(Texture* texture, const std::vector<Vertex>& vertices,
                    const std::vector<int>& indices, float globalZ, bool additive = false);
  // Triangles written straight into `vertices` and `indices` (indices counting from the start
  // of `vertices`, as the queue's own do): the indices appended since `firstIndex` become one
  // command. Nothing when none were.
  void closeTriangles(Texture* texture, uint32_t firstIndex, float globalZ, bool additive = false);
  // Puts commands in final order. Allocates nothing once the queue has held as many commands.
  void sort();

  std::vector<Vertex> vertices;
  std::vector<int> indices;
  std::vector<DrawCommand> commands;
  // Global order of the node being visited (set by Node::visit).
  float currentGlobalZ = 0;

 private:
  std::vector<DrawCommand> sortRoom_;
};

// A backend that can draw a queue. designToPixels maps design units (y up) to target pixels
// (y down).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws into the window (the caller presents).
  virtual void render(const RenderQueue& queue, const Affine& designToPixels) = 0;
  // A frame that will be drawn soon (the next scene, under a fade), to get its pictures ready;
  // draws nothing. The director builds it only for a backend that prepares ahead.
  virtual void prepare(const RenderQueue& /*queue*/, const Affine& /*designToPixels*/) {}
  virtual bool preparesAhead() const { return false; }
  // Draws into an offscreen image of w x h pixels, cleared to transparent black; rgba holds the
  // rows top to bottom (normal orientation). False if the backend cannot.
  virtual bool renderToImage(const RenderQueue& queue, const Affine& designToPixels, int w, int h,
                             std::vector<uint8_t>& rgba) = 0;
  // Writes an RGBA image (rows top to bottom) as a PNG file.
  virtual bool savePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& path) = 0;
};

// An image drawn onto transparent black has its colours multiplied by their coverage: divides
// them out again, for plain alpha as a PNG stores it (what renderToImage hands out).
void unpremultiply(std::vector<uint8_t>& rgba);

}  // namespace eng
