/*
 * Draws a picture as a clockwise wedge and animates its size. draw() turns the percentage into an
 * angle, gathers the rectangle's edge points within it and writes a triangle fan straight into the
 * render queue as one command. ProgressTo must pass through start(), which looks up its target,
 * before update() feeds it interpolated percentages by way of setPercentage().
 */
#include "engine/radial_progress.h"

#include <algorithm>  // Required for: std::clamp, std::min
#include <cmath>      // Required for: std::atan2, std::sin, std::cos, std::abs

#include "engine/director.h"
#include "engine/render_queue.h"

namespace eng {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
}

void RadialProgress::setPercentage(float percent) {
  percentage_ = std::clamp(percent, 0.0f, 100.0f);
}

void RadialProgress::draw(RenderQueue& queue, const Affine& toWorld, uint8_t opacity) {
  const Size s = contentSize();
  if (!texture() || opacity == 0 || percentage_ <= 0 || s.width <= 0 || s.height <= 0) return;
  const double w = s.width, h = s.height, cx = w / 2, cy = h / 2;
  const double sweep = percentage_ / 100.0 * kTwoPi;

  // Edge points clockwise from twelve o'clock, each with its angle (clockwise from up).
  const double corner = std::atan2(cx, cy);
  struct EdgePoint {
    double angle, x, y;
  };
  const EdgePoint corners[] = {{corner, w, h},
                               {kTwoPi / 2 - corner, w, 0},
                               {kTwoPi / 2 + corner, 0, 0},
                               {kTwoPi - corner, 0, h}};

  Vec2 fan[8];  // node space; fan[0] is the centre (at most 7 points: centre, top, 4 corners, end)
  int points = 0;
  fan[points++] = {static_cast<float>(cx), static_cast<float>(cy)};
  fan[points++] = {static_cast<float>(cx), static_cast<float>(h)};
  // A corner at the sweep's end is left out, since the end point lands there itself. For a 100 x
  // 100 picture at 25 %, only the corner (100, 100) passes and the end is (100, 50): two
  // triangles.
  for (const EdgePoint& p : corners)
    if (p.angle < sweep - 1e-9) fan[points++] = {static_cast<float>(p.x), static_cast<float>(p.y)};
  // Where the sweep's last ray leaves the rectangle.
  const double dx = std::sin(sweep), dy = std::cos(sweep);
  // The nearer side stops the ray. A component close to zero is skipped to avoid dividing by it;
  // sine and cosine are never both that small, so t gets a value.
  double t = 1e300;
  if (std::abs(dx) > 1e-12) t = std::min(t, cx / std::abs(dx));
  if (std::abs(dy) > 1e-12) t = std::min(t, cy / std::abs(dy));
  fan[points++] = {static_cast<float>(cx + dx * t), static_cast<float>(cy + dy * t)};

  // Straight into the queue.
  const int base = static_cast<int>(queue.vertices.size());
  const uint32_t firstIndex = static_cast<uint32_t>(queue.indices.size());
  const Color4B colour{255, 255, 255, opacity};
  for (int i = 0; i < points; ++i) {
    const Vec2 p = fan[i];
    // Node space has y up while v = 0 is the top row, hence the flip.
    queue.vertices.push_back({toWorld.apply(p),
                              {static_cast<float>(p.x / w), static_cast<float>(1.0 - p.y / h)},
                              colour});
  }
  for (int i = 1; i + 1 < points; ++i) {
    queue.indices.push_back(base);
    queue.indices.push_back(base + i);
    queue.indices.push_back(base + i + 1);
  }
  queue.closeTriangles(texture(), firstIndex, queue.currentGlobalZ);
}

// --- ProgressTo ---------------------------------------------------------------------------------

void ProgressTo::start(Node* target) {
  Action::start(target);
  progress_ = dynamic_cast<RadialProgress*>(target);
  // Read here, not in the constructor, so the sweep continues from whatever is showing.
  start_ = progress_ ? progress_->percentage() : 0;
}

void ProgressTo::update(double t) {
  if (progress_) progress_->setPercentage(static_cast<float>(start_ + (end_ - start_) * t));
}

}  // namespace eng
