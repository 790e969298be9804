#include "engine/render_queue.h"

#include <algorithm>  // Required for: std::stable_sort

namespace eng {

void RenderQueue::clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  currentGlobalZ = 0;
}

void RenderQueue::addQuad(Texture* texture, const Affine& toWorld, Size size, Color4B colour,
                          float globalZ) {
  const int base = static_cast<int>(vertices.size());
  // Corners: bottom-left, bottom-right, top-right, top-left (the picture's top row is v = 0).
  vertices.push_back({toWorld.apply({0, 0}), {0, 1}, colour});
  vertices.push_back({toWorld.apply({size.width, 0}), {1, 1}, colour});
  vertices.push_back({toWorld.apply({size.width, size.height}), {1, 0}, colour});
  vertices.push_back({toWorld.apply({0, size.height}), {0, 0}, colour});
  const uint32_t first = static_cast<uint32_t>(indices.size());
  for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
  commands.push_back({globalZ, texture, first, 6});
}

void RenderQueue::addTriangles(Texture* texture, const std::vector<Vertex>& verts,
                               const std::vector<int>& idx, float globalZ, bool additive) {
  if (idx.empty()) return;
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  const uint32_t first = static_cast<uint32_t>(indices.size());
  for (int i : idx) indices.push_back(base + i);
  commands.push_back({globalZ, texture, first, static_cast<uint32_t>(idx.size()), additive});
}

void RenderQueue::sort() {
  std::stable_sort(
      commands.begin(), commands.end(),
      [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
}

}  // namespace eng
