// The draw queue: commands in global order, stable, and triangles written straight into it.
#include "engine/render_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace eng::testing {
namespace {

// The seed is fixed, so a failing round comes back the same on the next run. Each command's
// firstIndex holds its insertion number, the one field that tells commands of equal globalZ apart,
// so a sort that swaps equals shows up there.
TEST(RenderQueueTest, SortingPutsHigherGlobalOrdersLastAndKeepsTreeOrderAmongEquals) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    RenderQueue q;
    // n runs from 0 to 299, so an empty queue is a legal round.
    const int n = static_cast<int>(rng() % 300);
    for (int i = 0; i < n; ++i) {
      // Few distinct orders, as in a game: most at 0, some raised, the fade's cover at the top.
      const float z = rng() % 5 == 0 ? static_cast<float>(rng() % 4) : (rng() % 50 ? 0 : 1e30f);
      q.commands.push_back({z, nullptr, static_cast<uint32_t>(i), 6});
    }
    // Copied before q.sort() changes the order; the standard stable sort then serves as the
    // reference.
    std::vector<DrawCommand> want = q.commands;
    std::stable_sort(want.begin(), want.end(), [](const DrawCommand& a, const DrawCommand& b) {
      return a.globalZ < b.globalZ;
    });
    q.sort();
    ASSERT_EQ(q.commands.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(q.commands[i].firstIndex, want[i].firstIndex) << "round " << round << " at " << i;
      ASSERT_EQ(q.commands[i].globalZ, want[i].globalZ);
    }
  }
}

TEST(RenderQueueTest, TrianglesWrittenInPlaceBecomeOneCommandOfTheirIndices) {
  RenderQueue q;
  q.addQuad(nullptr, Affine{}, {10, 10}, {1, 2, 3, 4}, 0);
  // Taken after the quad and before the new triangle, so the command must start past the quad's
  // indices. Indices count from the start of q.vertices, hence base + k below.
  const uint32_t first = static_cast<uint32_t>(q.indices.size());
  const int base = static_cast<int>(q.vertices.size());
  for (int k = 0; k < 3; ++k) q.vertices.push_back({{static_cast<float>(k), 0}, {0, 0}, {}});
  for (int k = 0; k < 3; ++k) q.indices.push_back(base + k);
  q.closeTriangles(nullptr, first, 2.5f, true);
  ASSERT_EQ(q.commands.size(), 2u);
  EXPECT_EQ(q.commands[1].firstIndex, first);
  EXPECT_EQ(q.commands[1].indexCount, 3u);
  EXPECT_EQ(q.commands[1].globalZ, 2.5f);
  EXPECT_TRUE(q.commands[1].additive);
  q.closeTriangles(nullptr, static_cast<uint32_t>(q.indices.size()), 0);
  EXPECT_EQ(q.commands.size(), 2u) << "nothing written, no command";
}

// An image drawn onto transparent black comes back with plain alpha: a half-covered colour is
// whole again, what is fully covered or not at all stays as it is.
TEST(RenderQueueTest, UnpremultiplyDividesTheCoverageOutOfTheColours) {
  std::vector<uint8_t> rgba = {128, 64, 0,  128,  // half red-orange
                               10,  20, 30, 255,  // opaque
                               0,   0,  0,  0,    // nothing
                               60,  30, 90, 60};  // a quarter
  unpremultiply(rgba);
  EXPECT_EQ(rgba, (std::vector<uint8_t>{255, 128, 0, 128, 10, 20, 30, 255, 0, 0, 0, 0, 255, 128,
                                        255, 60}));
}

}  // namespace
}  // namespace eng::testing
