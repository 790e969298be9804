#include "engine/render_queue.h"

#include <algorithm>  // Required for: std::is_sorted, std::merge, std::min

namespace eng {

// Clearing keeps the vectors' capacity, so a later frame of similar size needs no new memory.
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
  // Two triangles sharing the diagonal from bottom-left to top-right.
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

void RenderQueue::closeTriangles(Texture* texture, uint32_t firstIndex, float globalZ,
                                 bool additive) {
  if (indices.size() <= firstIndex) return;
  commands.push_back(
      {globalZ, texture, firstIndex, static_cast<uint32_t>(indices.size() - firstIndex), additive});
}

void RenderQueue::sort() {
  auto before = [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; };
  // Most frames are in order already (everything at 0, the fade's cover last).
  if (std::is_sorted(commands.begin(), commands.end(), before)) return;
  // A stable merge sort, bottom up, through room the queue keeps (std::stable_sort allocates
  // its buffer on every call).
  const size_t n = commands.size();
  sortRoom_.resize(n);
  DrawCommand* from = commands.data();
  DrawCommand* to = sortRoom_.data();
  // Each pass merges neighbouring sorted runs of `width` commands; on a tie std::merge takes the
  // left run first, which keeps equal orders stable. Five commands need widths 1, 2 and 4.
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // The last run may be short or have no partner: then mid equals hi and the merge just copies
      // it.
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, before);
    }
    std::swap(from, to);
  }
  // After an odd number of passes the result lies in sortRoom_.
  if (from != commands.data()) std::copy(from, from + n, commands.data());
}

void unpremultiply(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k)
      rgba[i + k] = static_cast<uint8_t>(std::min(255u, (rgba[i + k] * 255u + a / 2) / a));
  }
}

}  // namespace eng
