#include "engine/radial_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render_queue.h"
#include "engine_fixture.h"

namespace eng::testing {
namespace {

class RadialProgressTest : public EngineTest {
 protected:
  RadialProgressTest() {
    auto& sizes = static_cast<FixedSizeTextures&>(director.textures()).sizes;
    sizes["square.png"] = {100, 100};
    sizes["wide.png"] = {200, 100};
  }
};

struct Triangle {
  Vertex a, b, c;
  // Positive when a, b, c run counter-clockwise (y up).
  float signedArea() const {
    return ((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) /
           2;
  }
  Vec2 centroid() const { return (a.pos + b.pos + c.pos) * (1.0f / 3); }
};

// The triangles a node draws on its own, placed by its own transform.
std::vector<Triangle> drawn(Node& node, Texture** texture = nullptr) {
  RenderQueue q;
  node.visit(q, Affine{}, 255);
  std::vector<Triangle> out;
  for (const DrawCommand& cmd : q.commands) {
    if (texture) *texture = cmd.texture;
    for (uint32_t i = 0; i + 2 < cmd.indexCount; i += 3)
      out.push_back({q.vertices[q.indices[cmd.firstIndex + i]],
                     q.vertices[q.indices[cmd.firstIndex + i + 1]],
                     q.vertices[q.indices[cmd.firstIndex + i + 2]]});
  }
  return out;
}

float coveredArea(const std::vector<Triangle>& tris) {
  float sum = 0;
  for (const Triangle& t : tris) sum += std::abs(t.signedArea());
  return sum;
}

struct SweepCase {
  const char* picture;
  float percent;
  // Share of the rectangle inside the sweep. On a square each eighth of a turn ends on a corner
  // or an edge's middle, so the share is the percentage. On the 200 x 100 picture the first
  // eighth (45 degrees from up) meets the top edge 50 units right of the middle: a triangle of
  // 50 x 50 / 2 = 1250 of 20000.
  float share;
};

TEST_F(RadialProgressTest, SweepCoversTheRightShareOfThePicture) {
  const SweepCase cases[] = {
      {"square.png", 0, 0},         {"square.png", 12.5f, 0.125f}, {"square.png", 25, 0.25f},
      {"square.png", 50, 0.5f},     {"square.png", 62.5f, 0.625f}, {"square.png", 100, 1},
      {"wide.png", 12.5f, 0.0625f}, {"wide.png", 25, 0.25f},       {"wide.png", 50, 0.5f},
      {"wide.png", 62.5f, 0.5625f}, {"wide.png", 87.5f, 0.9375f},  {"wide.png", 100, 1},
  };
  for (const SweepCase& c : cases) {
    auto food = RadialProgress::create(c.picture);
    food->setPosition(300, 200);
    food->setPercentage(c.percent);
    const Size s = food->contentSize();
    const std::vector<Triangle> tris = drawn(*food);
    EXPECT_NEAR(coveredArea(tris), c.share * s.width * s.height, 1e-2)
        << c.picture << " at " << c.percent << " %";
    if (c.percent == 0) {
      EXPECT_TRUE(tris.empty()) << c.picture << ": nothing at 0 %";
      continue;
    }
    ASSERT_FALSE(tris.empty()) << c.picture << " at " << c.percent << " %";
    // The first edge goes straight up from the centre to the top edge.
    EXPECT_EQ(tris[0].a.pos, Vec2(300, 200)) << c.picture << " at " << c.percent << " %";
    EXPECT_NEAR(tris[0].b.pos.x, 300, 1e-3) << c.picture << " at " << c.percent << " %";
    EXPECT_NEAR(tris[0].b.pos.y, 200 + s.height / 2, 1e-3)
        << c.picture << " at " << c.percent << " %";
    for (const Triangle& t : tris) {
      // Every piece of the fan turns clockwise, and none is folded over.
      EXPECT_LT(t.signedArea(), 0) << c.picture << " at " << c.percent << " %";
      // The picture is mapped onto its rectangle: u across, v down from the top row.
      for (const Vertex* v : {&t.a, &t.b, &t.c}) {
        EXPECT_NEAR(v->uv.x, (v->pos.x - (300 - s.width / 2)) / s.width, 1e-5);
        EXPECT_NEAR(v->uv.y, ((200 + s.height / 2) - v->pos.y) / s.height, 1e-5);
      }
    }
  }
}

// Any percentage against a point-by-point count: a point of the picture belongs to the sweep when
// its direction from the centre, clockwise from up, is within the swept angle.
TEST_F(RadialProgressTest, SweepAgreesWithAPointByPointCountAtAnyPercentage) {
  static_cast<FixedSizeTextures&>(director.textures()).sizes["tall.png"] = {60, 150};
  constexpr int kGrid = 300;
  for (const char* picture : {"square.png", "wide.png", "tall.png"}) {
    for (float percent = 0; percent <= 100; percent += 3.7f) {
      auto food = RadialProgress::create(picture);
      food->setPercentage(percent);
      const Size s = food->contentSize();
      const double sweep = percent / 100.0 * 360;
      int inside = 0;
      for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
          const double x = (i + 0.5) / kGrid - 0.5, y = (j + 0.5) / kGrid - 0.5;
          double a = std::atan2(x * s.width, y * s.height) * 180 / 3.14159265358979;
          if (a < 0) a += 360;
          inside += a < sweep;
        }
      }
      const double counted = static_cast<double>(inside) / (kGrid * kGrid);
      EXPECT_NEAR(coveredArea(drawn(*food)) / (s.width * s.height), counted, 4e-3)
          << picture << " at " << percent << " %";
    }
  }
}

TEST_F(RadialProgressTest, SweepGoesClockwiseFromTwelveOClock) {
  // Angle of a point about the centre, clockwise from straight up, in degrees 0..360.
  auto clockAngle = [](Vec2 p) {
    const double a = std::atan2(p.x, p.y) * 180 / 3.14159265358979;
    return a < 0 ? a + 360 : a;
  };
  const struct {
    const char* picture;
    float percent;
  } cases[] = {{"square.png", 5}, {"square.png", 30}, {"square.png", 75}, {"square.png", 99},
               {"wide.png", 10},  {"wide.png", 40},   {"wide.png", 60},   {"wide.png", 90}};
  for (const auto& c : cases) {
    auto food = RadialProgress::create(c.picture);
    food->setPosition(0, 0);  // centre on the origin
    food->setPercentage(c.percent);
    const std::vector<Triangle> tris = drawn(*food);
    ASSERT_FALSE(tris.empty()) << c.picture << " at " << c.percent << " %";
    // The fan's outer points run clockwise, each triangle picking up where the last one ended.
    double previous = 0;
    for (size_t i = 0; i < tris.size(); ++i) {
      EXPECT_NEAR(clockAngle(tris[i].b.pos), previous, 1e-3) << c.picture << " " << i;
      const double next = clockAngle(tris[i].c.pos);
      EXPECT_GT(next, previous) << c.picture << " at " << c.percent << " %, triangle " << i;
      previous = next;
    }
    // And the last one ends on the ray at the percentage of a full turn.
    EXPECT_NEAR(previous, c.percent * 3.6, 1e-3) << c.picture << " at " << c.percent << " %";
  }
}

TEST_F(RadialProgressTest, PlacedLikeASpriteAndDrawnWithItsPicture) {
  auto food = RadialProgress::create("wide.png");
  EXPECT_EQ(food->contentSize(), (Size{200, 100}));
  EXPECT_EQ(food->anchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(food->percentage(), 100) << "a new display shows the whole picture";
  food->setPosition(512, 208);
  food->setScale(1.6f);
  food->setOpacity(200);
  const Rect box = food->boundingBox();
  EXPECT_NEAR(box.size.width, 320, 1e-3);
  EXPECT_NEAR(box.minX(), 512 - 160, 1e-3);

  Texture* texture = nullptr;
  const std::vector<Triangle> tris = drawn(*food, &texture);
  EXPECT_EQ(texture, director.textures().get("wide.png").get());
  EXPECT_NEAR(coveredArea(tris), 320 * 160, 0.1);
  for (const Triangle& t : tris) EXPECT_EQ(t.a.colour, (Color4B{255, 255, 255, 200}));

  food->setPicture("square.png");
  EXPECT_EQ(food->contentSize(), (Size{100, 100}));
}

TEST_F(RadialProgressTest, PercentageIsClampedToZeroToHundred) {
  const struct {
    float set, got;
  } cases[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {250, 100}};
  for (const auto& c : cases) {
    auto food = RadialProgress::create("square.png");
    food->setPercentage(c.set);
    EXPECT_EQ(food->percentage(), c.got) << "set " << c.set;
  }
}

TEST_F(RadialProgressTest, ProgressToSweepsEvenlyAndEndsOnItsFrame) {
  auto food = RadialProgress::create("square.png");
  scene->addChild(food.get());
  food->runAction(ProgressTo::create(1.0, 20));
  frames(30);
  EXPECT_NEAR(food->percentage(), 60, 1e-3);
  frames(29);
  EXPECT_EQ(food->numberOfRunningActions(), 1);
  frames(1);
  EXPECT_EQ(food->numberOfRunningActions(), 0);
  EXPECT_FLOAT_EQ(food->percentage(), 20);

  // Inside a sequence it starts from where the previous action left it.
  food->runAction(Sequence::create(ProgressTo::create(0.5, 0), ProgressTo::create(0.5, 100)));
  frames(15);
  EXPECT_NEAR(food->percentage(), 10, 1e-3);
  frames(30);
  EXPECT_NEAR(food->percentage(), 50, 1e-3);

  // On a node that is not a progress display it just runs out its time.
  auto plain = Sprite::create("square.png");
  scene->addChild(plain.get());
  plain->runAction(ProgressTo::create(0.5, 0));
  frames(30);
  EXPECT_EQ(plain->numberOfRunningActions(), 0);
}

}  // namespace
}  // namespace eng::testing
